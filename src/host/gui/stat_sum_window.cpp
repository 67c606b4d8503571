/*
 * Shows a count in a modeless dialog while the model's Run drives it from RunStatusSummary. The
 * model calls back through the window interface to fill cells, let events through and turn the
 * report buttons on. The dialog deletes itself when closed, possibly in the middle of a count, so
 * the widgets are held by QPointer and tested before use. Its destruction in turn tells the model
 * to stop.
 */
#include "stat_sum_window.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

#include "clist/batch/stat_sum_dlg.h"
#include "clist/batch/stat_sum_report.h"
#include "clist/common/resource_strings.h"
#include "platform/qt/qt_convert.h"
#include "suite/help.h"
#include "suite/mail.h"
#include "suite/paths.h"

namespace kx::host {
namespace {

using clist::StatSumGrid;

QString T(char lang, const char* english, const char* french) {
  return QString::fromUtf8(lang == 'F' ? french : english);
}

class QtStatSumWindow : public clist::StatSumWindow {
 public:
  QtStatSumWindow(QWidget* parent, clist::CStatSumDlg& model, char lang, std::function<void()> print)
      : model_(model), print_function_(std::move(print)) {
    dialog_ = new QDialog(parent);
    dialog_->setObjectName(QStringLiteral("statusSummary"));
    // Closing deletes the dialog and its child widgets, and the destroyed signal connected below
    // depends on that.
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    dialog_->setModal(false);
    const clist::StatSumHeading h = model.Heading();
    dialog_->setWindowTitle(ToQString(clist::StatSumHeaderText(1, h.plan, h.year, lang)));
    auto* layout = new QVBoxLayout(dialog_);
    layout->addWidget(new QLabel(ToQString(model.DateTimeText())));
    layout->addWidget(new QLabel(ToQString(clist::StatSumHeaderText(2, h.plan, h.year, lang) +
                                           " " + model.UserShown())));
    auto* grid = new QGridLayout;
    // Layout column 0 holds the row labels and layout row 0 the column titles, so the grid's own
    // column numbers can be used directly from 1 up.
    for (int c = 1; c <= StatSumGrid::kTotalColumn; ++c) {
      // Columns 2 and 3 exist only for plan 1. The same test is repeated for the cells below, and
      // the two must agree or titles and figures would no longer match.
      if (h.plan != 1 && (c == 2 || c == 3)) continue;
      auto* title = new QLabel(ToQString(clist::StatSumColumnTitle(c, h.plan, lang)));
      title->setAlignment(Qt::AlignRight | Qt::AlignBottom);
      grid->addWidget(title, 0, c);
    }
    int line = 1;
    for (int r : clist::StatSumReportRows(h.plan)) {
      grid->addWidget(new QLabel(ToQString(clist::StatSumRowLabel(r, h.plan, lang))), line, 0);
      for (int c = 1; c <= StatSumGrid::kTotalColumn; ++c) {
        if (h.plan != 1 && (c == 2 || c == 3)) continue;
        auto* cell = new QLabel(QStringLiteral("0"));
        cell->setObjectName(QStringLiteral("cell_%1_%2").arg(r).arg(c));
        cell->setAlignment(Qt::AlignRight);
        cell->setMinimumWidth(70);
        grid->addWidget(cell, line, c);
        // Stored under the grid's row number r, not the screen position in line, because ShowCells
        // looks cells up by grid row. Places with no label stay null.
        cells_[size_t(r)][size_t(c)] = cell;
      }
      ++line;
    }
    layout->addLayout(grid);
    auto* box = new QDialogButtonBox;
    print_ = box->addButton(T(lang, "&Print", "&Imprimer"), QDialogButtonBox::ActionRole);
    email_ = box->addButton(T(lang, "&E-mail", "&Courriel"), QDialogButtonBox::ActionRole);
    box->addButton(QDialogButtonBox::Ok);
    box->addButton(QDialogButtonBox::Cancel)->setText(T(lang, "Cancel", "Annuler"));
    box->addButton(QDialogButtonBox::Help)->setText(T(lang, "Help", "Aide"));
    // Both stay off until EnableReportButtons, so a partial count can be neither printed nor
    // mailed from here.
    print_->setEnabled(false);
    email_->setEnabled(false);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog_, &QDialog::close);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog_, &QDialog::close);
    QObject::connect(box, &QDialogButtonBox::helpRequested, dialog_,
                     [] { KorvaxHelp(clist::CStatSumDlg::kHelpTopic); });
    QObject::connect(email_, &QPushButton::clicked, dialog_, [this, lang] { Email(lang); });
    QObject::connect(print_, &QPushButton::clicked, dialog_, [this] {
      if (print_function_) print_function_();
    });
    // The window gone (OK, Cancel, its close box, its parent closed): the count stops.
    QObject::connect(dialog_, &QObject::destroyed, dialog_, [this] { model_.Close(); });
    dialog_->show();
  }
  ~QtStatSumWindow() override {
    if (dialog_) dialog_->close();
  }

  // Refreshes four cells for one changed place: the cell itself, column 4 of its row, row 19 of
  // its column, and the corner where those two meet. A change at row 5, column 1 redraws (5,1),
  // (5,4), (19,1) and (19,4). Cells that were not built, or went with the dialog, are skipped.
  void ShowCells(const StatSumGrid& grid, clist::StatSumPlace place) override {
    for (auto [r, c] : {std::pair{place.row, place.column}, std::pair{place.row, 4},
                        std::pair{19, place.column}, std::pair{19, 4}})
      if (QLabel* cell = cells_[size_t(r)][size_t(c)]) cell->setNum(grid.At(r, c));
  }
  // Print needs a print function as well; without one its button stays off.
  void EnableReportButtons() override {
    if (email_) email_->setEnabled(true);
    if (print_) print_->setEnabled(bool(print_function_));
  }
  // Handles the waiting events and returns false once the application is closing down. A click on
  // Cancel can run in here, so the dialog may be gone afterwards.
  bool Pump() override {
    QApplication::processEvents();
    return !QApplication::closingDown();
  }
  // Waits about ms milliseconds in a nested event loop instead of sleeping, so the windows keep
  // responding.
  void Idle(int ms) override {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

 private:
  // Reads the mail settings from the data folder, then has the model send. Either failure ends in
  // a warning with the button on again, so the user can retry; success closes the dialog.
  void Email(char lang) {
    MailSettings mail;
    std::string error;
    const std::string path = GetSupportFilePath(model_.Heading().dataFolder, "mail.ini");
    bool sent = ReadMailSettings(path, &mail, &error);
    if (!sent) {
      error = FormatText(clist::kStrStatSumMailSettings, lang, error);
    } else {
      // Off while sending, so that a second click cannot send the summary twice.
      email_->setEnabled(false);
      sent = model_.OnEmail(mail, &error);
      if (!sent) error = FormatText(clist::kStrStatSumMailFailed, lang, error);
    }
    if (!sent) {
      if (email_) email_->setEnabled(true);
      QMessageBox::warning(dialog_, QString(), ToQString(error));
      return;
    }
    if (dialog_) dialog_->close();
  }
  // Puts arg into the numbered text. A missing text falls back to "%s", which leaves arg alone,
  // and a result over 1023 bytes is cut.
  static std::string FormatText(int id, char lang, const std::string& arg) {
    const std::string f = clist::ResourceString(id, lang).value_or("%s");
    char buf[1024];
    std::snprintf(buf, sizeof buf, f.c_str(), arg.c_str());
    return buf;
  }

  clist::CStatSumDlg& model_;
  std::function<void()> print_function_;
  QPointer<QDialog> dialog_;
  QPointer<QPushButton> print_, email_;
  std::array<std::array<QPointer<QLabel>, StatSumGrid::kColumns>, StatSumGrid::kRows> cells_{};
};

}  // namespace

void RunStatusSummary(QWidget* parent, clist::CStatSumDlg& model, char lang,
                      std::function<void()> print) {
  // The window lives on this stack frame for the whole of Run, and the model is borrowed, so the
  // caller must keep it alive until this returns.
  QtStatSumWindow window(parent, model, lang, std::move(print));
  model.Run(window);
}

}  // namespace kx::host
