#pragma once
// "Select Window": the list of every MDI child's caption, opened from the
// window popup's "More windows..." when the popup lists only the first nine.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace platform::qt {

class WindowChooser : public QDialog {
  Q_OBJECT

 public:
  // captions in creation order; current: the row selected at first (the active
  // window), -1 for none.
  WindowChooser(QWidget* parent, const QStringList& captions, int current);

  // The row chosen when the dialog was accepted; -1 otherwise.
  int Chosen() const;
  QListWidget* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected row shows in the highlight colour only while the list has
  // the focus, and in grey otherwise: the OK button, the default one, looks
  // the same with the focus as without it, so the row is where the focus
  // shows.
  void ShowFocus();

  QListWidget* list_;
};

}  // namespace platform::qt
