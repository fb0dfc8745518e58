/*
 * Shows the captions in a list and hands back the number of the row picked, or -1 when the dialog
 * was not accepted. The constructor ties the list and the buttons to accept and reject, and an
 * event filter on the list recolours its selection as the focus comes and goes. Chosen depends on
 * the dialog's result, so ask it after the dialog has closed.
 */
#include "platform/qt/window_chooser_qt.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::qt {

WindowChooser::WindowChooser(QWidget* parent, const QStringList& captions, int current)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("SelectWindow"));
  setWindowTitle(QStringLiteral("Select Window"));
  setModal(true);
  list_->setObjectName(QStringLiteral("windows"));
  // The dialog's one list, without a label: a screen reader names it by the caption.
  list_->setAccessibleName(windowTitle());
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->addItems(captions);
  if (current >= 0 && current < list_->count()) list_->setCurrentRow(current);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click chooses, as Enter on the selected row does.
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
  // OK needs a row.
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // The row was set before the connection below exists, so the first state is set by hand; with no
  // current row OK starts disabled.
  ok->setEnabled(list_->currentRow() >= 0);
  connect(list_, &QListWidget::currentRowChanged, ok, [ok](int row) { ok->setEnabled(row >= 0); });
  list_->installEventFilter(this);
  ShowFocus();
  list_->setFocus();
}

bool WindowChooser::eventFilter(QObject* watched, QEvent* event) {
  // The event is looked at and then passed on, so the list still handles its own focus change.
  if (watched == list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) ShowFocus();
  return QDialog::eventFilter(watched, event);
}

void WindowChooser::ShowFocus() {
  // Starting from the dialog's palette, not the list's own, drops the grey of an earlier call, so
  // the highlight returns with the focus.
  QPalette colours = palette();
  if (!list_->hasFocus()) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      colours.setColor(group, QPalette::Highlight, colours.color(group, QPalette::Mid));
      colours.setColor(group, QPalette::HighlightedText, colours.color(group, QPalette::Text));
    }
  }
  list_->setPalette(colours);
}

int WindowChooser::Chosen() const { return result() == QDialog::Accepted ? list_->currentRow() : -1; }

}  // namespace platform::qt
