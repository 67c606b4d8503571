// The practice ID form on Qt's offscreen platform: OK only with an ID, an accented ID refused
// with the message while the form stays open, Skip answering skip.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "clist/exchange/practice_export_dlg.h"
#include "dialogs.h"

namespace kx::host {
namespace {

using clist::PracticeExportDlg;

QPushButton* ButtonOf(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

TEST(PracticeIdForm, RefusesAnAccentedIdAndAcceptsLettersAndDigits) {
  PracticeExportDlg model(nullptr, 1, 2025, 'E', 12, 34);
  QString refusal;
  bool okWasOff = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    auto* id = dialog->findChild<QLineEdit*>(QStringLiteral("id"));
    okWasOff = !ButtonOf(dialog, QDialogButtonBox::Ok)->isEnabled();
    id->setText(QString::fromUtf8("ID\xC3\x89" "1"));
    // The refusal box comes up over the form: read it and close it, then type a good ID.
    QTimer::singleShot(0, [&, dialog, id] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      refusal = box->text();
      box->accept();
      QTimer::singleShot(0, [dialog, id] {
        id->setText(QStringLiteral("AB12"));
        ButtonOf(dialog, QDialogButtonBox::Ok)->click();
      });
    });
    ButtonOf(dialog, QDialogButtonBox::Ok)->click();
  });
  EXPECT_EQ(PresentPracticeId(nullptr, model, 'E'), PracticeExportDlg::kOk);
  EXPECT_TRUE(okWasOff);
  EXPECT_TRUE(refusal.startsWith(QStringLiteral("ID is not valid."))) << refusal.toStdString();
  EXPECT_EQ(model.Id(), "AB12");
}

TEST(PracticeIdForm, SkipAndCancelAreAnswersOfTheirOwn) {
  for (bool skip : {true, false}) {
    PracticeExportDlg model(nullptr, 1, 2025, 'F', 12, 34);
    QTimer::singleShot(0, [skip] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_TRUE(dialog);
      if (!skip) return ButtonOf(dialog, QDialogButtonBox::Cancel)->click();
      for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Passer")) b->click();
    });
    EXPECT_EQ(PresentPracticeId(nullptr, model, 'F'),
              skip ? PracticeExportDlg::kSkip : PracticeExportDlg::kCancel);
  }
}

}  // namespace
}  // namespace kx::host
