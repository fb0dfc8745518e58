// The records of the list view's classes in an object stream: their exact
// bytes, reading them back, and records from damaged files.

#include <gtest/gtest.h>

#include "stream/object_stream.h"
#include "listview/collection_list_view.h"
#include "listview/stream_types.h"
#include "tests/listview/fake_window.h"

namespace stream_test {
namespace {

using listview::CollectionListView;
using listview::ListFont;
using listview::ListView;
using stream::ObjectStream;

// A collection that travels in the stream: a count and the item texts.
class WordList : public listview::LineCollection {
 public:
  explicit WordList(std::vector<std::string> words) : words_(std::move(words)) {}
  // Reads what Write puts out, in the same order. Checking the status in each round ends the loop
  // at the first failed read, so a damaged count cannot run on through thousands of items; a
  // negative count reads none.
  explicit WordList(ObjectStream& in) {
    const std::int16_t count = in.ReadInt16();
    for (int i = 0; i < count && in.Status() == 0; ++i) words_.push_back(in.ReadString());
  }
  std::int16_t Count() const override { return static_cast<std::int16_t>(words_.size()); }
  // The view refers to the stored word and lives no longer than this collection. at() throws for a
  // row outside the list.
  std::optional<std::string_view> ItemAt(std::int16_t i) const override {
    return std::string_view(words_.at(static_cast<std::size_t>(i)));
  }
  void Write(ObjectStream& out) const override {
    out.WriteInt16(Count());
    for (const std::string& w : words_) out.WriteString(w);
  }

 private:
  std::vector<std::string> words_;
};

// The 16-bit id written before each object selects the class to build. It must differ from 1050 to
// 1052, the ids of the font and the two list views in these tests.
constexpr std::uint16_t kWordListId = 2000;

stream::StreamRegistry& Types() {
  // The registry is built on the first call and then shared by every stream. It is never deleted,
  // so its lifetime does not depend on the order in which statics are destroyed.
  static stream::StreamRegistry* types = [] {
    auto* r = new stream::StreamRegistry;
    listview::RegisterStreamTypes(*r);
    r->Register<WordList>(kWordListId);
    return r;
  }();
  return *types;
}

// Little-endian bytes, built up as the records are laid out.
struct Bytes {
  std::string b;
  // The comma expression appends the byte and then returns the object, which is what lets the
  // calls be chained.
  Bytes& u8(int v) { return b.push_back(static_cast<char>(v)), *this; }
  // The low byte goes first: 1050 is 0x041A and becomes 1A 04. Negative values come out in two's
  // complement, so -1 becomes FF FF.
  Bytes& i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& u32(std::uint32_t v) { return i16(static_cast<int>(v & 0xFFFF)).i16(static_cast<int>(v >> 16)); }
  // A 16-bit length followed by the characters, with no terminator.
  Bytes& str(const std::string& s) { return i16(static_cast<int>(s.size())), b += s, *this; }
  Bytes& raw(const std::string& s) { return b += s, *this; }
};

// The expected font body without its type id. Five 16-bit fields, 7 + 1 single bytes, a 32-byte
// face name, two cell sizes and a last byte make 10 + 8 + 32 + 4 + 1 = 55 bytes.
std::string FontRecord(int height, int cellWidth, int cellHeight) {
  std::string face("Courier");
  face.resize(32, '\0');
  return Bytes{}
      .i16(height)
      .i16(0)
      .i16(0)
      .i16(0)
      .i16(0)
      .raw(std::string(7, '\0'))
      .u8(1)
      .raw(face)
      .i16(cellWidth)
      .i16(cellHeight)
      .u8(0)
      .b;
}

// A framework window record with a title, no inner windows and no scroller.
Bytes WindowRecord(int flags, int order, const std::string& title, std::uint32_t style) {
  // The result is 33 bytes plus the title. The value -32768 is what a window reports as X when no
  // placement was given. Flags with the 0x02 bit would call for a different layout, without title,
  // style and placement.
  Bytes r;
  r.i16(0).u8(flags).i16(order).i16(0).str(title).u32(style).u32(0);
  r.i16(-32768).i16(0).i16(-32768).i16(0).u32(0).i16(0).i16(0);
  return r;
}

// Writes the object through WriteObject, so the bytes begin with its type id; calling the object's
// own Write would give only the body.
std::string Write(const stream::Streamable& object) {
  ObjectStream out(Types());
  out.WriteObject(&object);
  EXPECT_EQ(out.Status(), 0);
  return out.WrittenBytes();
}

TEST(ListViewRecords, AFontRecordIs55BytesWithTheLastMeasuredCell) {
  ListFont font;
  std::string bytes = Write(font);
  // A font that was never selected has a cell of 1 x 1, not one derived from its height of 10.
  EXPECT_EQ(bytes, Bytes{}.i16(1050).raw(FontRecord(10, 1, 1)).b);
  EXPECT_EQ(bytes.size(), 2u + 55u);

  listview_test::FakeDeviceContext dc;
  font.LogFont.lfHeight = 15;
  // Selecting the font creates and measures it, and the measured 8 x 15 cell outlasts Release.
  // Changing lfHeight alone would leave 1 x 1 in the record.
  font.Select(dc);
  font.Release();
  EXPECT_EQ(Write(font), Bytes{}.i16(1050).raw(FontRecord(15, 8, 15)).b);
}

TEST(ListViewRecords, ACatalogLikeViewRecordHasTheFileLayout) {
  const std::string title = "<C:/MAPS/A.QRV>";
  CollectionListView view(listview::ParentKind::MdiClient, title,
                          std::make_unique<WordList>(std::vector<std::string>{"a", "b"}));
  view.GetFont().LogFont.lfHeight = 15;
  view.ReplaceCollection(nullptr);  // as a catalog window does before it is written
  view.SetFlags(view.Flags() | listview::FrameworkWindow::kFlagAutoCreate);
  view.SetCreationOrder(1);
  const std::string bytes = Write(view);

  Bytes expected;
  // This view was never painted, so its font has height 15 but still the unmeasured 1 x 1 cell.
  expected.i16(1052).raw(WindowRecord(0x0C, 1, title, 0x04300000).b).i16(1050).raw(FontRecord(15, 1, 1));
  // Top, current, last and left come first, with last -1 for the empty list; the final 0 is the
  // type id that stands for no collection.
  expected.i16(0).i16(0).i16(-1).i16(0).i16(0);
  EXPECT_EQ(bytes, expected.b);
  const std::size_t t = title.size();
  // Added up: 2 for the view's id, 33 + T for the window, 2 + 55 for the font and 10 for the four
  // rows and the null collection.
  EXPECT_EQ(bytes.size(), 102 + t);                // the catalog window adds Iconic and FileName: 183 + T
  // The font's id follows the view's id and the window body, at 2 + 33 + T.
  EXPECT_EQ(bytes.substr(35 + t, 2), "\x1A\x04");  // the font's type id 1050
}

TEST(ListViewRecords, AViewReadBackHasItsWindowFontAndCollection) {
  CollectionListView view(listview::ParentKind::MdiClient, "B.QRV",
                          std::make_unique<WordList>(std::vector<std::string>{"one", "two", "three"}));
  view.SetFlags(0x0C);
  view.SetCreationOrder(2);
  view.SetStyle(0x05300000);
  view.SetPlacement(10, 20, 300, 200);
  view.GetFont().LogFont.lfHeight = 15;
  view.GetFont().LogFont.lfWeight = 700;
  const std::string bytes = Write(view);

  ObjectStream in(Types(), bytes);
  const std::unique_ptr<CollectionListView> back = in.ReadObjectAs<CollectionListView>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(in.Status(), 0);
  EXPECT_EQ(back->Title(), "B.QRV");
  EXPECT_EQ(back->Flags(), 0x0C);
  EXPECT_EQ(back->CreationOrder(), 2);
  EXPECT_EQ(back->Style(), 0x05300000u);
  EXPECT_EQ(back->X(), 10);
  EXPECT_EQ(back->Height(), 200);
  EXPECT_EQ(back->GetFont().LogFont.lfHeight, 15);
  EXPECT_EQ(back->GetFont().LogFont.lfWeight, 700);
  EXPECT_FALSE(back->GetFont().IsSelected());
  // Three words give last row 2, and the words themselves travelled inside the view's record.
  EXPECT_EQ(back->GetLastRow(), 2);
  EXPECT_EQ(back->GetLine(2), "three");
  // Writing the copy again and comparing all bytes also covers stored fields that have no check of
  // their own above.
  EXPECT_EQ(Write(*back), bytes);
}

TEST(ListViewRecords, ReadingAViewStartsAtTheTopLeftWhateverRowsWereStored) {
  // TopRow 7, CurrentRow 9, LastRow 20, LeftColumn 3 and a collection of five items.
  Bytes record;
  record.i16(1052).raw(WindowRecord(0x0C, 1, "X", 0x04300000).b).i16(1050).raw(FontRecord(15, 9, 17));
  // These positions do not fit the five items on purpose: the last row must come from the
  // collection's count, 5 - 1 = 4, and the other positions must start at 0.
  record.i16(7).i16(9).i16(20).i16(3);
  record.i16(kWordListId).i16(5);
  for (const char* w : {"a", "b", "c", "d", "e"}) record.str(w);

  ObjectStream in(Types(), record.b);
  const std::unique_ptr<CollectionListView> view = in.ReadObjectAs<CollectionListView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in.Status(), 0);
  EXPECT_EQ(view->GetTopRow(), 0);
  EXPECT_EQ(view->GetCurrentRow(), 0);
  EXPECT_EQ(view->GetLastRow(), 4);
  EXPECT_EQ(view->GetLeftColumn(), 0);
  // The stored cell height is kept although it differs from lfHeight 15; only a paint measures the
  // font again.
  EXPECT_EQ(view->GetFont().CharHeight(), 17);

  // A plain list view keeps the rows it read; only the column waits for an extent.
  Bytes plain;
  plain.i16(1051).raw(WindowRecord(0x0C, 1, "X", 0x04300000).b).i16(1050).raw(FontRecord(15, 9, 17));
  plain.i16(7).i16(9).i16(20).i16(3);
  ObjectStream in2(Types(), plain.b);
  const std::unique_ptr<ListView> list = in2.ReadObjectAs<ListView>();
  ASSERT_NE(list, nullptr);
  // Without a collection there is no count to derive the rows from, so the stored ones are used as
  // they are.
  EXPECT_EQ(list->GetTopRow(), 7);
  EXPECT_EQ(list->GetCurrentRow(), 9);
  EXPECT_EQ(list->GetLastRow(), 20);
  EXPECT_EQ(list->GetLeftColumn(), 0);
  EXPECT_EQ(list->GetExtent(), -1);
}

TEST(ListViewRecords, AResourceWindowRecordHasNoTitleStyleOrPlacementButInnerWindowsAndId) {
  listview::FrameworkWindow outer(listview::ParentKind::Window, "outer");
  // Replaces all flags, leaving only the 0x02 that the expected record shows. This flag selects
  // the short layout, which carries an id in place of title, style and placement.
  outer.SetFlags(listview::FrameworkWindow::kFlagFromResource);
  outer.SetId(42);
  outer.InnerWindows().push_back(std::make_unique<ListView>(listview::ParentKind::Window, "inner"));
  ObjectStream out(Types());
  // Writes the body directly, with no type id in front, and the reading constructor below expects
  // just that. The inner window does carry its id, since it is read back as an object of a type
  // not known beforehand.
  outer.Write(out);
  const std::string bytes = out.WrittenBytes();
  const std::string inner = Write(*outer.InnerWindows().front());
  EXPECT_EQ(bytes, Bytes{}.i16(0).u8(0x02).i16(0).i16(1).raw(inner).i16(42).i16(0).b);

  ObjectStream in(Types(), bytes);
  listview::FrameworkWindow back(in);
  EXPECT_EQ(in.Status(), 0);
  EXPECT_EQ(back.Id(), 42);
  // "outer" was never stored, so the title comes back empty and X has its default.
  EXPECT_EQ(back.Title(), "");
  EXPECT_EQ(back.X(), -32768);
  ASSERT_EQ(back.InnerWindows().size(), 1u);
  EXPECT_EQ(back.InnerWindows().front()->Title(), "inner");
}

// Damaged records: the stream says what went wrong; nothing crashes.
TEST(ListViewRecords, ADamagedFontReferenceGivesAUsableView) {
  Bytes noFont;
  // A type id of 0 stands where the font belongs. A null reference is valid in the stream, so the
  // status stays 0 and the view makes its own font.
  noFont.i16(1051).raw(WindowRecord(0x0C, 1, "X", 0).b).i16(0).i16(0).i16(0).i16(3).i16(0);
  ObjectStream in(Types(), noFont.b);
  const std::unique_ptr<ListView> view = in.ReadObjectAs<ListView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(in.Status(), 0);
  EXPECT_EQ(view->GetFont().LogFont.lfHeight, 10);  // a new font in its place
  listview_test::FakeDeviceContext dc;
  // Painting shows that the replacement font is really usable.
  view->Paint(dc);

  Bytes viewAsFont;
  // A whole list view takes the place of the font: its id is known to the registry, but it is not
  // a font. The bytes provide no further data for the outer view.
  viewAsFont.i16(1051).raw(WindowRecord(0x0C, 1, "X", 0).b).i16(1051);
  viewAsFont.raw(WindowRecord(0, 0, "", 0).b).i16(0).i16(0).i16(0).i16(0).i16(0);
  ObjectStream wrong(Types(), viewAsFont.b);
  const std::unique_ptr<ListView> second = wrong.ReadObjectAs<ListView>();
  // The type error is what gets reported, with the id of the offending object as additional
  // information, and not the end of the data. The view still exists and has a new, unmeasured
  // font.
  EXPECT_EQ(wrong.Status(), stream::kStreamGetUnregistered);
  EXPECT_EQ(wrong.Info(), 1051);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetFont().CharHeight(), 1);
}

TEST(ListViewRecords, ACellOfZeroReadFromAFileDividesNothingByZero) {
  Bytes record;
  // The cell width and height are stored as 0, as a damaged file might have them.
  record.i16(1051).raw(WindowRecord(0x0C, 1, "X", 0).b).i16(1050).raw(FontRecord(15, 0, 0));
  record.i16(0).i16(0).i16(40).i16(0);
  ObjectStream in(Types(), record.b);
  const std::unique_ptr<ListView> view = in.ReadObjectAs<ListView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetFont().CharHeight(), 0);
  std::int16_t row = -1;
  // A cell height below one counts as one, so y = 3 would mean row 3; the visible row count of 0
  // then limits the result to the top row.
  EXPECT_TRUE(view->HitTest(3, row));
  EXPECT_EQ(row, 0);  // VisibleRows is still 0 before the first paint
  // No window is connected here, so pressing and releasing the button must also work without a
  // host.
  EXPECT_TRUE(view->LeftButtonDown(500));
  EXPECT_TRUE(view->LeftButtonUp());
}

TEST(ListViewRecords, WindowsNestedTooDeeplyAreRefused) {
  Bytes nested;
  // Each level is 9 bytes: the type id, an empty reference, the flag 0x02 for the short layout,
  // the order and a count of one inner window. The next level is that inner window, so reading
  // goes one call deeper each time.
  for (int level = 0; level < 200; ++level) nested.i16(1051).i16(0).u8(0x02).i16(0).i16(1);
  ObjectStream in(Types(), nested.b);
  const std::unique_ptr<stream::Streamable> outermost = in.ReadObject();
  // Merely running out of bytes would give kStreamReadBeyondEnd. This status therefore shows that
  // the nesting limit stopped the reading before the data ended.
  EXPECT_EQ(in.Status(), stream::kStreamGetUnregistered);
  EXPECT_EQ(in.Info(), 1051);
}

TEST(ListViewRecords, EveryTruncationOfARecordEndsInAnError) {
  CollectionListView view(listview::ParentKind::MdiClient, "T.QRV",
                          std::make_unique<WordList>(std::vector<std::string>{"x", "yy"}));
  const std::string bytes = Write(view);
  // Tries every length from 0, where even the type id is missing, to one byte short of complete.
  // The collection comes last in the record, so cuts inside its count and words are covered as
  // well.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    ObjectStream in(Types(), bytes.substr(0, size));
    const std::unique_ptr<stream::Streamable> object = in.ReadObject();
    EXPECT_EQ(in.Status(), stream::kStreamReadBeyondEnd) << size;
  }
}

}  // namespace
}  // namespace stream_test
