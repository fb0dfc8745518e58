#pragma once
// The MDI child that shows one catalog: its entries in file-name order or in
// map order with each map's description beside them, its map list, its file
// name and modified mark, and the catalog commands of the menu.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "catalog/entry_lines.h"
#include "catalog/frame_link.h"
#include "listview/collection_list_view.h"
#include "model/catalog_collections.h"
#include "model/catalog_files.h"
#include "model/catalog_store.h"
#include "model/row_cursor.h"
#include "platform/file_service.h"
#include "platform/frame_window.h"

namespace stream {
class ObjectStream;
}  // namespace stream

namespace catalog {

using listview::WS_MAXIMIZE;
using listview::WS_MINIMIZE;

class CatalogPrefetch;

inline constexpr std::uint16_t kCatalogWindowTypeId = 10055;
inline constexpr int kCatalogIcon = 101;

class CatalogWindow : public listview::CollectionListView, public platform::MdiChildEvents {
 public:
  // A window with a new, empty catalog without a name.
  explicit CatalogWindow(FrameLink& frame);
  // A window read from the settings file, with the catalog its record names
  // read again (an empty one when it names none).
  CatalogWindow(stream::ObjectStream& in, FrameLink& frame);
  ~CatalogWindow() override;

  // A window read under a StreamFrameScope that reads catalogs later has its
  // name and caption, and an empty list until its catalog is taken.
  bool CatalogPending() const { return pending_; }
  // Reads the pending catalog with its map list, holding back what the read
  // has to say; true when there is something to say.
  bool ReadPendingCatalog();
  // Says what the read held back, owned by no window as at start-up, and
  // makes the catalog the window's (read now when it was not read yet). A
  // cancelled read leaves a window without a name.
  void FinishPendingCatalog();
  // The message of a record whose name did not fit, held back under such a
  // scope (the window is then not made); Say shows it.
  bool HasHeldMessage() const { return tooLongName_.has_value(); }
  void SayHeldMessage();
  // While set, the pending catalogs' reads are taken from prefetch when it
  // holds them (null: each window reads its own).
  static void SetPrefetch(CatalogPrefetch* prefetch);

  // Just before the record is written, at the end of the run: gives up the
  // catalog and takes the screen window's state into the record (the window
  // exists, minimized or maximized, its normal placement).
  void PrepareToStore();
  // The collection view's record, then Iconic and the 80-byte file name field.
  void Write(stream::ObjectStream& out) const override;

  std::string ClassName() const override;  // "QORVELWFILE"
  void GetWindowClass(listview::WindowClass& settings) const override;

  // The screen window: an MDI child of the frame.
  void SetHost(platform::MdiChild* child);
  platform::MdiChild* Child() const { return child_; }
  void AddStyle(std::uint32_t bits) { SetStyle(Style() | bits); }

  // The map order follows: it is built again from the new entries when needed.
  void ReplaceCollection(std::unique_ptr<listview::LineCollection> collection) override;

  // State.
  void Reset();
  void ClearCatalog();
  void SetMaps(std::unique_ptr<model::MapList> maps);
  void UpdateCaption();
  void SetModified(bool modified);
  bool IsModified() const { return Modified; }
  void UpdateMenus();
  // The close query: true when the window may close.
  bool ConfirmClose();

  // Rows.
  std::string GetLine(std::int16_t row) override;
  void RowChosen(std::int16_t row) override;

  // Commands; true when the window handles the id.
  bool HandleCommand(int id);
  void HomeCommand();
  void EndCommand();
  void NewCommand();
  void OpenCommand();
  // What Open does once a file was chosen: the catalog at path (a full path
  // of at most 79 characters), with its map list, replaces the one shown.
  void OpenFile(const std::string& path);
  void SaveCommand();
  void SaveAsCommand();
  void AddCommand();
  void ChangeCommand();
  void DeleteCommand();
  void FindCommand();
  void FindAgainCommand();
  // Shows the catalog in order, with the first row current.
  void OrderCommand(model::DisplayOrder order);
  void MapListCommand();

  // MdiChildEvents
  bool QueryClose() override;
  void Activated(bool activating) override;
  void SystemCommand(int code) override;
  void WindowDestroyed() override;

  // What the catalog holds.
  model::EntryCollection* Entries() const;
  const model::MapOrderCollection& GetMapOrder() const { return BuiltMapOrder(); }
  const model::MapList* GetMaps() const { return Maps.get(); }
  const std::string& GetFileName() const { return FileName; }
  model::DisplayOrder GetOrder() const { return Order; }
  bool IsIconic() const { return Iconic; }
  const std::string& GetFileSearch() const { return FileSearch; }
  const std::string& GetMapSearch() const { return MapSearch; }

 protected:
  bool Iconic = false;
  std::string FileName;
  std::unique_ptr<model::MapOrderCollection> MapOrder;
  std::unique_ptr<model::MapList> Maps;  // replaced only through SetMaps
  std::unique_ptr<model::MapLookup> MapIndex;  // of Maps, for the rows
  std::string FileSearch;
  std::string MapSearch;
  bool Modified = false;
  model::DisplayOrder Order = model::DisplayOrder::FileName;

 private:
  // The map order, built from the entries the first time it is needed after
  // the catalog changed as a whole (most catalogs are never shown in it).
  model::MapOrderCollection& BuiltMapOrder() const;

  // The store's view of this window's rows.
  class Rows final : public model::RowCursor {
   public:
    explicit Rows(CatalogWindow& w) : w_(w) {}
    int16_t CurrentRow() const override { return w_.GetCurrentRow(); }
    void SetCurrentRow(int16_t row) override { w_.SetCurrentRow(row); }
    void SetLastRow(int16_t row) override { w_.SetLastRow(row); }

   private:
    CatalogWindow& w_;
  };

  // The entry that Change and Delete work on; null when there is none.
  const model::StoredText* EntryOfCurrentRow();
  // Find and Find again in the order shown.
  void FindFile();
  void FindMap();
  // Save as onto a file other than the window's own asks first.
  bool MayReplace(const std::string& path);
  // Before the window's own file is written: asks when another program
  // changed it since it was read or written, and when the window holds only
  // the part of it that fitted. False when the user says No.
  bool MayOverwriteOwnFile();
  // The write of the window's catalog to FileName; afterwards the file is the
  // one the window holds.
  void WriteOwnFile();
  // keepModified: Save as keeps the mark the write left.
  void Reset(bool keepModified);
  // A catalog and its map list as read, not yet the window's.
  struct CatalogRead {
    std::string Path;
    std::optional<platform::FileStamp> Stamp;
    model::CatalogFileContents Catalog;
    model::MapListContents Maps;
    bool Cancelled() const { return Catalog.Cancelled || Maps.Cancelled; }
  };
  static std::unique_ptr<CatalogRead> ReadCatalog(const std::string& path);
  // A pending catalog's read: the one done ahead when there is one.
  static std::unique_ptr<CatalogRead> ReadAhead(const std::string& path);
  friend class CatalogPrefetch;
  // Says what the read has to say (owned by owner) and makes its catalog
  // the window's, under its name. False, with the window as it was, when the
  // user cancelled the read.
  bool TakeCatalog(CatalogRead& read, platform::Window* owner);
  // Reads the catalog at path with its map list and makes them the window's,
  // under that name. False, with the window as it was, when the user
  // cancelled the read.
  bool LoadCatalog(const std::string& path);
  // An empty catalog without a name, where a read gave none.
  void TakeNoCatalog();
  void InvalidateErasing();
  // The window's rows as the store works on them.
  model::CatalogStore Store();
  void Enable(int id, bool enabled);

  // The file at FileName as the window last read or wrote it; nothing when
  // that cannot be told.
  std::optional<platform::FileStamp> diskStamp_;
  // The file had more entries than the window could hold.
  bool readCut_ = false;
  // MapOrder holds the entries' texts in map order.
  mutable bool mapOrderBuilt_ = false;
  // A catalog to be read, and when it was read ahead, what the read gave.
  bool pending_ = false;
  std::unique_ptr<CatalogRead> pendingRead_;
  std::optional<std::string> tooLongName_;

  FrameLink& frame_;
  platform::MdiChild* child_ = nullptr;
  Rows rows_{*this};
  bool destroying_ = false;
};

// The frame that windows read from a settings file belong to, while it is read.
// catalogsLater: the windows read keep their catalogs pending, and the message
// of a name that does not fit held back, for the frame to read and say them
// in the order it chooses; otherwise each window reads its catalog at once.
class StreamFrameScope {
 public:
  explicit StreamFrameScope(FrameLink& frame, bool catalogsLater = false);
  ~StreamFrameScope();
  StreamFrameScope(const StreamFrameScope&) = delete;
  StreamFrameScope& operator=(const StreamFrameScope&) = delete;

 private:
  FrameLink* previous_;
  bool previousLater_;
};
// Null outside a StreamFrameScope.
FrameLink* StreamFrame();

}  // namespace catalog
