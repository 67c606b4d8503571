// The transfer questions as Qt forms: what the user picks reaches the dialog's model.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/merge_client_dlg.h"
#include "dialogs.h"

namespace kx::host {
namespace {

// The form blocks inside PresentMergeQuestion, so the answer is queued first on a zero timer,
// which fires in the form's own event loop. That callback finds the widgets by object name, acts
// as the user would and presses OK; the model is then asked for the outcome.
TEST(TransferFormsTest, TheMergeQuestionGivesTheChoiceAndApplyToAll) {
  // The box matters for the first choice, where leaving it off gives kDecNone for the rest. The
  // last row shows that mergeChoice4 decides for all the clients even with the box off.
  struct Case {
    const char* button;
    bool all;
    int decision, forAll;
  } cases[] = {
      {"mergeChoice0", false, clist::kDecMerge, clist::kDecNone},
      {"mergeChoice2", true, clist::kDecSkip, clist::kDecSkip},
      {"mergeChoice4", false, clist::kDecReplace, clist::kDecReplace},
  };
  for (const Case& c : cases) {
    // A new model for each case, so no earlier answer carries over. Its starting choice, kReplace,
    // must show as mergeChoice1 already checked.
    clist::CMergeThisClientDlg dlg(1234, "ROY, PAUL", true, clist::CMergeThisClientDlg::kReplace, 'E');
    QString shown;
    bool startedOnLast = false;
    QTimer::singleShot(0, [&] {
      QWidget* form = QApplication::activeModalWidget();
      // A failed ASSERT leaves only this callback, not the test around it.
      ASSERT_TRUE(form);
      shown = form->findChild<QLabel*>(QStringLiteral("mergeClient"))->text();
      startedOnLast = form->findChild<QRadioButton*>(QStringLiteral("mergeChoice1"))->isChecked();
      form->findChild<QRadioButton*>(QString::fromLatin1(c.button))->click();
      form->findChild<QCheckBox*>(QStringLiteral("mergeAll"))->setChecked(c.all);
      form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(PresentMergeQuestion(nullptr, dlg, 'E')) << c.button;
    EXPECT_EQ(shown, QStringLiteral("#1234  ROY, PAUL"));
    EXPECT_TRUE(startedOnLast);
    auto out = dlg.OnOk();
    EXPECT_EQ(out.decision, c.decision) << c.button;
    EXPECT_EQ(out.forAll, c.forAll) << c.button;
  }
  // Cancel must make the presenter return false, here with the French form.
  clist::CMergeThisClientDlg dlg(7, "X", false, 0, 'F');
  QTimer::singleShot(0, [&] {
    QApplication::activeModalWidget()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_FALSE(PresentMergeQuestion(nullptr, dlg, 'F'));
}

// This question is a message box, so its buttons are found by their text, which includes the "&"
// of the shortcut. Labels and choices are parallel arrays and must keep the same order.
TEST(TransferFormsTest, TheAppendQuestionHasAppendReplaceAndCancel) {
  const char* const labels[] = {"&Append", "&Replace", "Cancel"};
  const int choices[] = {clist::CExtractAppendDlg::kAppend, clist::CExtractAppendDlg::kReplace,
                         clist::CExtractAppendDlg::kCancel};
  for (int i = 0; i < 3; ++i) {
    clist::CExtractAppendDlg dlg("/tmp/a.kxt");
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromLatin1(labels[i])) b->click();
    });
    // Append and Replace (0 and 1) return true. Cancel (2) returns false but still records its
    // choice in the model.
    EXPECT_EQ(PresentExtractAppend(nullptr, dlg, 'E'), i < 2);
    EXPECT_EQ(dlg.choice, choices[i]);
  }
}

}  // namespace
}  // namespace kx::host
