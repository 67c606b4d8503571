// The desktop window end to end on Qt's offscreen platform: a demo practice opened in the real
// window, driven with keys and clicks as a user would.
#include "desktop_window.h"
#include "desktop_commands.h"

#include <filesystem>
#include <functional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QMessageBox>
#include <QAbstractButton>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QRadioButton>
#include <QGroupBox>
#include <QMenuBar>
#include <QSpinBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/model/host_messages.h"
#include "clist/model/list_objects.h"
#include "clist/model/lst_rec.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_volumes.h"
#include "host/commands.h"
#include "host/demo_practice.h"
#include "host/list_session.h"
#include "list_window.h"
#include "dialogs.h"
#include "help_window.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_edit_dlg.h"
#include "platform/headless_message_box.h"
#include "platform/ini_profile.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_viewport.h"
#include "host_services.h"
#include "suite/client_db.h"
#include "suite/client_db_impl.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"
#include "suite/test_db.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"
#include "suite/practice_clients.h"
#include "host/csv_reader.h"
#include <QComboBox>
#include "suite/sum_file.h"

namespace kx::host {
namespace {

using clist::CLstRec;

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// One demo practice of 3000 clients for the tests that only read it.
class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    practice_ = new ScratchDir;
    DemoOptions o;
    o.folder = practice_->Path() + "/practice";
    o.clients = 3000;
    ASSERT_TRUE(CreateDemoPractice(o).ok);
  }
  static void TearDownTestSuite() {
    delete practice_;
    practice_ = nullptr;
  }
  static std::string Folder() { return practice_->Path() + "/practice"; }
  // A demo practice of the test's own in `dir` (for the tests that change it), its setup block
  // set to `language` when one is given.
  static std::string OwnPractice(const ScratchDir& dir, int clients, char language = 0) {
    DemoOptions o;
    o.folder = dir.Path() + "/practice";
    o.clients = clients;
    EXPECT_TRUE(CreateDemoPractice(o).ok);
    if (language) {
      std::string error;
      auto setup = SetupFile::Open(o.folder, &error);
      const bool written =
          setup && setup->Write(SetupBlock::kLanguage.offset, &language, 1, &error) == kSetupDone;
      EXPECT_TRUE(written) << error;
    }
    return o.folder;
  }

  // The window on the practice, shown at 1280 x 800 with the list active.
  // `sized`: at 1280 x 800 whatever the profile holds.
  void Open(const std::string& folder = Folder(), bool sized = true) {
    window = std::make_unique<DesktopWindow>(folder, profileDir.File("kxclients.ini"));
    window->SetMessageBox(&boxes);
    std::string error;
    ASSERT_TRUE(window->OpenList(0, &error)) << error;
    if (sized) window->resize(1280, 800);
    window->show();
    Settle();
    area = dynamic_cast<QtViewport*>(window->List()->ListViewport())->Area();
    area->setFocus();
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  clist::CClDoc& Doc() { return window->Session()->Doc(); }
  int32_t ClientOnRow(unsigned row) {
    int32_t fileId = 0, client = 0;
    Doc().GetClientForRow(row, &fileId, &client);
    return client;
  }
  std::string NameOnRow(unsigned row) {
    CLstRec rec;
    bool last = false, marked = false;
    Doc().GetClientListFieldDataForRow(row, &rec, &last, &marked);
    return Trimmed(rec.Get(CLstRec::kName));
  }
  QScrollBar* VBar() { return area->verticalScrollBar(); }
  // The status word of the client's summary record in the return type `type`; ~0 when it
  // cannot be read.
  uint32_t SummaryStatus(int type, int32_t client) {
    const int year = Doc().Objects()->settings.year;
    CSumRec sum;
    KxDbRec_t rec;
    if (!window->Session()->Db().Clients(type, year)->GetKxDbRec(client, &rec) ||
        window->Session()->Db().Summaries(type)->Open(year)->Read(rec.SumIndex(), &sum) != 0)
      return ~0u;
    return sum.Status();
  }

  static ScratchDir* practice_;
  ScratchDir profileDir;
  HeadlessMessageBox boxes;
  std::unique_ptr<DesktopWindow> window;
  QAbstractScrollArea* area = nullptr;
};

ScratchDir* DesktopTest::practice_ = nullptr;

TEST_F(DesktopTest, OpensTheListOfTheDemoPracticeInItsChildWindow) {
  Open();
  QMdiSubWindow* sub = window->List()->Window().SubWindow();
  EXPECT_EQ(window->Area()->activeSubWindow(), sub);
  EXPECT_TRUE(sub->isMaximized());
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("T1")));
  // Rows fill the view, the bar spans the list, the status bar names the current client.
  EXPECT_GT(ClientOnRow(20), 0);
  EXPECT_TRUE(VBar()->isVisible());
  EXPECT_GT(VBar()->maximum(), VBar()->pageStep());
  EXPECT_EQ(VBar()->value(), 0);
  const int32_t current = Doc().GetCurrentClient();
  EXPECT_GT(current, 0);
  EXPECT_EQ(window->CurrentClientText(), QStringLiteral("Client %1: ").arg(current) +
                                             QString::fromStdString(NameOnRow(0)));
  // The list's own fonts resolved to real faces (missing ones would draw empty boxes).
  EXPECT_FALSE(QFontInfo(area->font()).family().isEmpty());
}

// Every row's text is whole: the view starts below the header's bar, a row is the bold
// name's full text height plus its padding, and the first row's band begins at the view's top.
TEST_F(DesktopTest, TheFirstRowStartsUnderTheHeaderAndEveryRowHoldsTheBoldName) {
  Open();
  QMdiSubWindow* sub = window->List()->Window().SubWindow();
  auto* header = sub->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  QWidget* bar = header->parentWidget();
  const int barBottom = bar->mapTo(sub, QPoint(0, bar->height())).y();
  EXPECT_LE(header->mapTo(sub, QPoint(0, 0)).y(), barBottom);
  EXPECT_GE(area->viewport()->mapTo(sub, QPoint(0, 0)).y(), barBottom);

  clist::CClView& view = window->List()->View();
  const int h = view.RowHeight();
  EXPECT_EQ(h, QFontMetrics(ToQFont(view.BoldFont())).height() + 4);
  EXPECT_GE(h, QFontMetrics(ToQFont(view.RowFont())).height() + 4);

  // The active first row: two window-coloured lines, then the selection band to h - 2.
  ASSERT_EQ(Doc().GetActiveRowNo(), 0u);
  const QImage shot = area->viewport()->grab().toImage();
  const QColor background = area->viewport()->palette().color(QPalette::Base);
  const QColor selection = shot.pixelColor(2, 2);
  EXPECT_NE(selection, background);
  for (int y = 0; y < h; ++y)
    EXPECT_EQ(shot.pixelColor(2, y), y < 2 || y >= h - 2 ? shot.pixelColor(2, 0) : selection)
        << "line " << y;
}

// A family group is closed by a dotted light grey line along the bottom of its last row,
// and no other row has one.
TEST_F(DesktopTest, FamilyGroupsAreClosedByADottedLineOnTheScreen) {
  Open();
  const int h = window->List()->View().RowHeight();
  const QImage shot = area->viewport()->grab().toImage();
  const QColor line(0xD9, 0xD9, 0xD9);
  const int rows = shot.height() / h;
  int closed = 0;
  for (int row = 1; row < rows; ++row) {  // row 0 is highlighted
    CLstRec rec;
    bool last = false, marked = false;
    ASSERT_TRUE(Doc().GetClientListFieldDataForRow(unsigned(row), &rec, &last, &marked));
    const int y = row * h + h - 1;
    int dots = 0;
    for (int x = 0; x < 60; ++x) dots += shot.pixelColor(x, y) == line;
    EXPECT_EQ(dots > 0, last) << "row " << row;
    closed += last;
  }
  EXPECT_GT(closed, 0);
}

TEST_F(DesktopTest, PageDownAndEndMoveTheListAndTheScrollBar) {
  Open();
  const int32_t top = ClientOnRow(0);
  const int32_t pageRows = window->List()->View().VisibleRows();
  ASSERT_GT(pageRows, 10);
  QTest::keyClick(area, Qt::Key_PageDown);
  Settle();
  EXPECT_NE(ClientOnRow(0), top);
  const int afterPage = VBar()->value();
  EXPECT_GT(afterPage, 0);
  QTest::keyClick(area, Qt::Key_End);
  Settle();
  EXPECT_EQ(VBar()->value(), VBar()->maximum());
  EXPECT_GT(VBar()->value(), afterPage);
  EXPECT_EQ(Doc().GetActiveRowNo(), 0u);
  // The end of the list: the last rows hold clients, the row under them none.
  const int32_t rows = Doc().GetDbRowCount();
  EXPECT_GT(rows, 0);
  QTest::keyClick(area, Qt::Key_Home);
  Settle();
  EXPECT_EQ(ClientOnRow(0), top);
  EXPECT_EQ(VBar()->value(), 0);
}

TEST_F(DesktopTest, ATypedLetterOpensTheJumpDialogAndFindsTheClient) {
  Open();
  ASSERT_EQ(NameOnRow(0).substr(0, 1), "A");
  QString seen;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("jumpText"));
    ASSERT_TRUE(text);
    seen = text->text();
    QTest::keyClick(text, Qt::Key_Return);
  });
  QTest::keyClick(area, Qt::Key_M);
  Settle();
  EXPECT_EQ(seen, QStringLiteral("M"));
  EXPECT_EQ(NameOnRow(0).substr(0, 1), "M");
  EXPECT_EQ(Doc().GetCurrentClient(), ClientOnRow(0));
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The letters typed after the first go on after it in the dialog's field, not over it.
TEST_F(DesktopTest, LettersTypedOnInTheJumpDialogFollowTheFirst) {
  Open();
  QString seen;
  QTimer::singleShot(20, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("jumpText"));
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "ar");
    seen = text->text();
    QTest::keyClick(text, Qt::Key_Return);
  });
  QTest::keyClick(area, Qt::Key_M);
  Settle();
  EXPECT_EQ(seen, QStringLiteral("Mar"));
  EXPECT_EQ(NameOnRow(0).substr(0, 3), "Mar");
}

TEST_F(DesktopTest, ACtrlClickMarksTheRowAndAPlainClickOnlySelects) {
  Open();
  const int rowHeight = window->List()->View().RowHeight();
  const QPoint third(300, rowHeight * 2 + rowHeight / 2);
  QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, third);
  Settle();
  EXPECT_EQ(Doc().GetActiveRowNo(), 2u);
  EXPECT_FALSE(Doc().IsAnyMarkedClients());
  QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ControlModifier, third);
  Settle();
  EXPECT_TRUE(Doc().IsAnyMarkedClients());
  EXPECT_EQ(Doc().MarkedClientsList(false), std::vector<int32_t>{ClientOnRow(2)});
}

// Choose columns opens the chooser with the shown columns ticked; a column unticked there
// leaves the header.
TEST_F(DesktopTest, ChooseColumnsOpensTheChooserAndItsChoiceChangesTheHeader) {
  Open();
  auto* header = window->List()->Window().SubWindow()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  auto sinWidth = [&] {
    for (int i = 0; i < header->count(); ++i)
      if (header->model()->headerData(i, Qt::Horizontal).toString() == QStringLiteral("SIN"))
        return header->sectionSize(i);
    return -1;
  };
  ASSERT_GT(sinWidth(), 0);
  bool seen = false, wasTicked = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == QStringLiteral("SIN")) {
        seen = true;
        wasTicked = box->isChecked();
        box->setChecked(false);
      }
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_TRUE(window->RunCommand(605));
  Settle();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(wasTicked);
  EXPECT_EQ(sinWidth(), 0);

  // Quit and start again: the choice is back.
  window.reset();
  Open();
  header = window->List()->Window().SubWindow()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  EXPECT_EQ(sinWidth(), 0);
  EXPECT_GT(header->sectionSize(header->logicalIndexAt(20)), 0);
}

// Export the marked clients: the dialog's choices make the file, read back through a CSV
// parser; registering them for the practice program gives each a record.
TEST_F(DesktopTest, TheMarkedClientsAreExportedAndRegisteredFromTheListMenu) {
  ScratchDir out;
  Open();
  Doc().ToggleMarkForRow(0);
  Doc().ToggleMarkForRow(1);
  const std::vector<int32_t> marked = Doc().MarkedClientsList(false);
  ASSERT_EQ(marked.size(), 2u);
  // In a folder with accents: the file keeps the name the dialog was given.
  const std::string folder = out.File("H\xC3\xA9l\xC3\xA8ne");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/marqu\xC3\xA9s.csv";
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    seen = dialog->objectName() == QStringLiteral("exportDialog");
    auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("mode"));
    mode->setCurrentIndex(mode->findData(2));
    dialog->findChild<QLineEdit*>(QStringLiteral("path"))->setText(QString::fromStdString(path));
    dialog->findChild<QCheckBox*>(QStringLiteral("column1"))->setChecked(true);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  EXPECT_TRUE(window->RunCommand(32816));
  Settle();
  EXPECT_TRUE(seen);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  CsvReader csv(text);
  CsvRecord rec;
  std::vector<std::string> numbers;
  while (csv.Next(&rec)) numbers.push_back(rec.fields.at(0));
  ASSERT_EQ(numbers.size(), 3u) << text;
  EXPECT_EQ(numbers[1], std::to_string(marked[0]));
  EXPECT_EQ(numbers[2], std::to_string(marked[1]));

  EXPECT_TRUE(window->RunCommand(33415));
  PracticeClientInfo info;
  PracticeClients store(*Doc().Objects()->db, Doc().Objects()->settings.plan);
  for (int32_t c : marked) {
    ASSERT_TRUE(store.GetPracticeClientInfo(&info, c)) << c;
    EXPECT_FALSE(info.Exported());
    store.DeletePracticeClient(c);  // the shared practice as it was
  }
}

// Registering the marked clients while another program holds the practice's database: one box
// says so, naming the file, and no client is registered.
TEST_F(DesktopTest, RegisteringInAHeldPracticeSaysSoOnce) {
  Open();
  Doc().ToggleMarkForRow(0);
  Doc().ToggleMarkForRow(1);
  const std::vector<int32_t> marked = Doc().MarkedClientsList(false);
  ClientDb& db = *Doc().Objects()->db;
  {
    HeldByOtherProgram other(db.Path());
    ASSERT_TRUE(other.holding());
    sqlite3_busy_timeout(db.impl().db, 50);
    EXPECT_TRUE(window->RunCommand(33415));
    sqlite3_busy_timeout(db.impl().db, ClientDb::BusyWait());
  }
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Another program is changing the practice's clients in " +
                                       db.Path() +
                                       ": nothing was changed. Try again when it has finished.");
  PracticeClientInfo info;
  PracticeClients store(db, Doc().Objects()->settings.plan);
  for (int32_t c : marked) EXPECT_FALSE(store.GetPracticeClientInfo(&info, c)) << c;
}

TEST_F(DesktopTest, OpenClientShowsItsSummaryWindow) {
  Open();
  const int before = window->Area()->subWindowList().size();
  ASSERT_TRUE(window->RunCommand(clist::kCmdFileOpen));
  Settle();
  const auto subs = window->Area()->subWindowList();
  ASSERT_EQ(subs.size(), before + 1);
  EXPECT_EQ(subs.back()->windowTitle(), QStringLiteral("Client %1").arg(Doc().GetCurrentClient()));
}

TEST_F(DesktopTest, ClientPropertiesOpensTheHighlightedClientsWindow) {
  Open();
  const int before = window->Area()->subWindowList().size();
  ASSERT_TRUE(window->LookOf(clist::kCmdClientProperties).enabled);
  ASSERT_TRUE(window->RunCommand(clist::kCmdClientProperties));
  Settle();
  const auto subs = window->Area()->subWindowList();
  ASSERT_EQ(subs.size(), before + 1);
  EXPECT_EQ(subs.back()->windowTitle(), QStringLiteral("Client %1").arg(ClientOnRow(0)));
}

// Help from the menu, F1 and a dialog's Help button shows the topic's page in the practice's
// language.
TEST_F(DesktopTest, HelpShowsTheTopicsPageInTheHelpWindow) {
  Open();
  ASSERT_TRUE(window->RunCommand(clist::kCmdHelp));
  Settle();
  QTextBrowser* browser = window->Help().Browser();
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->window()->isVisible());
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("The client list"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Ctrl+F")));

  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
    dialog->close();
  });
  window->RunCommand(32914);
  Settle();
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Find a client"));

  // F1 in a dialog asks for its page too.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    QApplication::setActiveWindow(dialog);
    QTest::keyClick(dialog, Qt::Key_F1);
    dialog->close();
  });
  window->RunCommand(kCmdPreferences);
  Settle();
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("Preferences"));

  // Every topic the module names has a page in both languages.
  for (int topic : {33073, 205, 318, 315, 317, 603, 208, 218, 406, 2039, 32910, 33990})
    for (char lang : {'E', 'F'}) {
      SCOPED_TRACE(topic);
      const QString page = HelpPageOf(topic);
      ASSERT_FALSE(page.isEmpty());
      EXPECT_TRUE(QFile::exists(QStringLiteral(":") + HelpPageUrl(page, lang).mid(4)));
    }
  EXPECT_TRUE(window->Help().Show(33073, 'F'));
  EXPECT_EQ(browser->documentTitle(), QStringLiteral("La liste des clients"));
}

// Preferences > User interface (where the message for a column that cannot be sorted sends the
// user) changes the list's options, and the list takes them at once.
// Every "Menu > Item" a help page names is a menu of the window with that item, in both
// languages.
TEST_F(DesktopTest, TheMenuPathsTheHelpPagesNameExist) {
  const auto plain = [](QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
  };
  for (char language : {'E', 'F'}) {
    SCOPED_TRACE(language);
    ScratchDir own;
    Open(OwnPractice(own, 30, language));
    std::map<QString, QMenu*> menus;
    for (QAction* a : window->menuBar()->actions())
      if (a->menu()) menus[plain(a->text())] = a->menu();
    const QString dir = language == 'F' ? QStringLiteral(":/help/fr") : QStringLiteral(":/help/en");
    int paths = 0;
    for (const QString& name : QDir(dir).entryList()) {
      QFile file(dir + QLatin1Char('/') + name);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      QTextDocument doc;
      doc.setHtml(QString::fromUtf8(file.readAll()));
      static const QRegularExpression path(QStringLiteral("(\\w+) > ([^.;(]+)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
      for (auto m = path.globalMatch(doc.toPlainText()); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(1).front().isDigit()) continue;  // "> 1000"
        SCOPED_TRACE((name + QStringLiteral(": ") + match.captured(0)).toStdString());
        ++paths;
        ASSERT_TRUE(menus.count(match.captured(1)));
        bool found = false;
        for (QAction* item : menus[match.captured(1)]->actions())
          found = found || (!item->isSeparator() && match.captured(2).startsWith(plain(item->text())));
        EXPECT_TRUE(found);
      }
    }
    EXPECT_GE(paths, 4);
    window.reset();
  }
}

TEST_F(DesktopTest, PreferencesChangeTheListsOptions) {
  Open();
  QAction* item = window->CommandAction(kCmdPreferences);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), QStringLiteral("&User interface..."));
  bool underPreferences = false;
  for (QAction* top : window->menuBar()->actions())
    if (top->text() == QStringLiteral("&Preferences") && top->menu())
      underPreferences = top->menu()->actions().contains(item);
  EXPECT_TRUE(underPreferences);
  EXPECT_TRUE(item->isEnabled());

  QString group;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    group = dialog->findChild<QGroupBox*>()->title();
    dialog->findChild<QCheckBox*>(QStringLiteral("SortAllColumns"))->setChecked(true);
    dialog->findChild<QCheckBox*>(QStringLiteral("SuppressConfirmDelete"))->setChecked(true);
    dialog->findChild<QSpinBox*>(QStringLiteral("Zoom"))->setValue(3);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_TRUE(window->RunCommand(kCmdPreferences));
  Settle();
  EXPECT_EQ(group, QStringLiteral("Client list"));
  EXPECT_EQ(window->List()->View().Zoom(), 3);
  IniProfile profile(profileDir.File("kxclients.ini"));
  EXPECT_EQ(profile.GetInt("Client list", "SortAllColumns", 0), 1);
  EXPECT_EQ(profile.GetInt("Client list", "SuppressConfirmDelete", 0), 1);
  EXPECT_EQ(profile.GetInt("Client list", "UseLastFilter", -1), 1);  // on in a new profile
}

// The filter editor names its date range after what it tests.
TEST_F(DesktopTest, TheFilterEditorLabelsItsDatesAsBirthDateOrYearEnd) {
  Open();
  clist::FilterEditDlg edit(*Doc().Objects()->catalogue, 2);
  QStringList labels;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    for (QLabel* l : dialog->findChildren<QLabel*>()) labels << l->text();
    dialog->close();
  });
  PresentFilterEdit(window.get(), edit, 'E');
  EXPECT_TRUE(labels.contains(QStringLiteral("Birth date or year end:")));
  EXPECT_FALSE(labels.join(QString()).contains(QStringLiteral("Dates of the last change")));
}

// File > New client adds the client the form describes, or says in the form why it cannot.
TEST_F(DesktopTest, NewClientAddsTheClientFromItsForm) {
  ScratchDir own;
  Open(OwnPractice(own, 50));
  QString refusal;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();  // no surname: refused, the form stays
    refusal = dialog->findChild<QLabel*>(QStringLiteral("newClientError"))->text();
    dialog->findChild<QLineEdit*>(QStringLiteral("client"))->setText(QStringLiteral("88001"));
    dialog->findChild<QLineEdit*>(QStringLiteral("surname"))->setText(QStringLiteral("Zorn"));
    dialog->findChild<QLineEdit*>(QStringLiteral("given"))->setText(QStringLiteral("Ida \"Z\""));
    ok->click();
  });
  ASSERT_TRUE(window->RunCommand(clist::kCmdFileNewClient));
  Settle();
  EXPECT_FALSE(refusal.isEmpty());
  const clist::Settings& s = Doc().Objects()->settings;
  EXPECT_TRUE(window->Session()->Db().Clients(s.plan, s.year)->Exists(88001));
  EXPECT_EQ(Doc().GetCurrentClient(), 88001);
  EXPECT_TRUE(window->CurrentClientText().contains(QStringLiteral("Zorn")));
}

// A French practice's form gives its reasons in French.
TEST_F(DesktopTest, NewClientRefusesInThePracticesLanguage) {
  for (char language : {'E', 'F'}) {
    SCOPED_TRACE(language);
    ScratchDir own;
    Open(OwnPractice(own, 30, language));
    QString refusal;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_TRUE(dialog);
      dialog->findChild<QLineEdit*>(QStringLiteral("surname"))->setText(QStringLiteral("Roy"));
      dialog->findChild<QLineEdit*>(QStringLiteral("date"))->setText(QStringLiteral("2023-02-29"));
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      refusal = dialog->findChild<QLabel*>(QStringLiteral("newClientError"))->text();
      dialog->close();
    });
    window->RunCommand(clist::kCmdFileNewClient);
    Settle();
    EXPECT_EQ(refusal, language == 'F' ? QStringLiteral("la date \"2023-02-29\" n'existe pas")
                                       : QStringLiteral("date \"2023-02-29\" does not exist"));
    window.reset();  // before its practice goes
  }
}

// The form's fields show a whole name, street or e-mail address, not a dozen characters.
TEST_F(DesktopTest, NewClientFieldsAreWideEnoughForAnAddress) {
  Open();
  int checked = 0;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
      SCOPED_TRACE(edit->objectName().toStdString());
      EXPECT_GE(edit->width(), edit->fontMetrics().averageCharWidth() * 30);
      ++checked;
    }
    dialog->close();
  });
  window->RunCommand(clist::kCmdFileNewClient);
  Settle();
  EXPECT_GT(checked, 8);
}

// Menus, the list's bar and the context menu show every command's state from one set of rules.
TEST_F(DesktopTest, CommandsShowTheirStateEverywhere) {
  Open();
  window->UpdateCommands();
  auto* bar = dynamic_cast<QtToolBar*>(window->List()->Frame().StyleBar()->Bar());
  ASSERT_TRUE(bar);
  QAction* filter = window->CommandAction(33411);
  QAction* defaultList = window->CommandAction(33132);
  ASSERT_TRUE(filter && defaultList);
  EXPECT_TRUE(filter->isCheckable());
  EXPECT_EQ(filter->isChecked(), window->List()->View().FilterActive());
  EXPECT_TRUE(defaultList->isChecked());
  EXPECT_TRUE(bar->Button(33132)->isChecked());
  ASSERT_TRUE(window->RunCommand(33411));
  EXPECT_EQ(filter->isChecked(), window->List()->View().FilterActive());
  EXPECT_EQ(bar->Button(33411)->isChecked(), window->List()->View().FilterActive());

  // Zoom out down to its limit: the menu item and the button go grey.
  for (int i = 0; i < 5; ++i) window->RunCommand(32905);
  EXPECT_EQ(window->List()->View().Zoom(), clist::CClView::kMinZoom);
  EXPECT_FALSE(window->CommandAction(32905)->isEnabled());
  EXPECT_FALSE(bar->Button(32905)->isEnabled());
  EXPECT_TRUE(window->CommandAction(33068)->isEnabled());

  // A command whose action the program does not have yet is off and says why.
  for (int command : {33086}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(window->CommandAction(command)->isEnabled());
    EXPECT_FALSE(window->CommandAction(command)->toolTip().isEmpty());
  }
  EXPECT_FALSE(bar->Button(34776)->isEnabled());
  EXPECT_FALSE(window->LookOf(34776).tip.empty());
  EXPECT_EQ(bar->Button(34776)->toolTip().toStdString(), window->LookOf(34776).tip);
  // The transfer buttons are the host's.
  EXPECT_TRUE(bar->Button(32854)->isEnabled());
  EXPECT_TRUE(bar->Button(32855)->isEnabled());
  std::unique_ptr<QMenu> context =
      window->List()->MakeContextMenu(window->List()->View().ContextMenu(), nullptr);
  std::map<int, QAction*> items;
  for (QAction* a : context->actions()) items[a->data().toInt()] = a;
  ASSERT_TRUE(items.count(33167) && items.count(33219) && items.count(32845));
  EXPECT_TRUE(items[33167]->isEnabled());
  EXPECT_TRUE(items[33219]->isEnabled());
  EXPECT_TRUE(items[32845]->isEnabled());

  // Menu items show their keys; the list's own keys are shown, not taken from it.
  EXPECT_EQ(window->CommandAction(32914)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(window->CommandAction(32902)->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
  EXPECT_TRUE(window->CommandAction(32845)->text().endsWith(QStringLiteral("\tSpace")));
  EXPECT_TRUE(window->CommandAction(32845)->shortcut().isEmpty());
}

// The keys the list handles itself are named in the menus as a French keyboard names them.
TEST_F(DesktopTest, MenuKeysAreNamedInThePracticesLanguage) {
  ScratchDir own;
  Open(OwnPractice(own, 30, 'F'));
  const std::pair<int, const char*> cases[] = {
      {57601, "\tEntr\u00E9e"}, {32845, "\tEspace"}, {32846, "\tF5"}, {32789, "\tMaj+F5"},
      {33073, "\tF1"}};
  for (const auto& [command, key] : cases) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(window->CommandAction(command));
    EXPECT_TRUE(window->CommandAction(command)->text().endsWith(QString::fromUtf8(key)))
        << window->CommandAction(command)->text().toStdString();
  }
}

// A command that is off says what it needs, in the menus and in the context menu, rather than
// repeating its own name.
TEST_F(DesktopTest, ACommandThatIsOffSaysWhatItNeeds) {
  ScratchDir own;
  Open(OwnPractice(own, 30, 'F'));
  window->UpdateCommands();
  const auto tellsWhy = [](QAction* a) {
    QString own = a->text().section(QLatin1Char('\t'), 0, 0);
    own.remove(QLatin1Char('&'));
    while (own.endsWith(QLatin1Char('.'))) own.chop(1);
    return !a->toolTip().isEmpty() && a->toolTip() != own;
  };
  int off = 0;
  for (const DesktopCommand& c : DesktopCommands()) {
    QAction* a = window->CommandAction(c.id);
    if (!a || a->isEnabled()) continue;
    SCOPED_TRACE(a->text().toStdString());
    EXPECT_TRUE(tellsWhy(a)) << a->toolTip().toStdString();
    ++off;
  }
  EXPECT_GE(off, 2);  // nothing marked, and the normal size
  std::unique_ptr<QMenu> context =
      window->List()->MakeContextMenu(window->List()->View().ContextMenu(), nullptr);
  int offInContext = 0;
  for (QAction* a : context->actions()) {
    if (a->isSeparator() || a->isEnabled()) continue;
    SCOPED_TRACE(a->text().toStdString());
    EXPECT_TRUE(tellsWhy(a)) << a->toolTip().toStdString();
    ++offInContext;
  }
  EXPECT_GE(offInContext, 2);
}

// The list bar's e-file button marks the clients for e-filing as the Batch menu does, under
// its own name.
TEST_F(DesktopTest, TheBarsEfileButtonMarksForEfiling) {
  ScratchDir own;
  Open(OwnPractice(own, 50));
  window->UpdateCommands();
  auto* bar = dynamic_cast<QtToolBar*>(window->List()->Frame().StyleBar()->Bar());
  ASSERT_TRUE(bar && bar->Button(32802));
  EXPECT_TRUE(bar->Button(32802)->isEnabled());
  EXPECT_EQ(window->LookOf(32802).tip, "Mark for e-filing");
  ASSERT_TRUE(window->RunCommand(32802));
  Settle();
  QString log;
  for (QMdiSubWindow* sub : window->Area()->subWindowList())
    if (auto* text = qobject_cast<QPlainTextEdit*>(sub->widget())) log = text->toPlainText();
  EXPECT_FALSE(log.isEmpty());
  EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());
}

// A command that stays off says where its work is done meanwhile, and no reason claims that
// the marked clients' actions are missing while the Batch menu has them.
TEST_F(DesktopTest, ACommandNotBuiltYetSaysWhereItsWorkIsDone) {
  Open();
  EXPECT_NE(window->LookOf(34776).tip.find("kxclients processing-list"), std::string::npos)
      << window->LookOf(34776).tip;
  EXPECT_TRUE(window->LookOf(kCmdBatchEfile).enabled);
  for (int command : {34776, 33086})
    EXPECT_EQ(window->LookOf(command).tip.find("marked clients"), std::string::npos) << command;
}

// The main window keeps its title (program, return type, year) when a batch opens its log,
// also after another return type was opened.
TEST_F(DesktopTest, TheWindowKeepsItsTitleAfterABatch) {
  ScratchDir own;
  Open(OwnPractice(own, 50));
  for (int plan : {1, 2}) {
    SCOPED_TRACE(plan);
    std::string error;
    ASSERT_TRUE(window->OpenList(plan, &error)) << error;
    Settle();
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Korvax client list - T%1").arg(plan)));
    ASSERT_TRUE(Doc().ToggleMarkForRow(1));
    ASSERT_TRUE(window->RunCommand(kCmdBatchStatus + 2));
    Settle();
    EXPECT_EQ(window->windowTitle().toStdString(), title.toStdString());
  }
}

TEST_F(DesktopTest, CloneOpensItsFormWithTheDestinationFieldsFollowingTheChoice) {
  Open();
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->objectName(), QStringLiteral("cloneDialog"));
    auto* number = dialog->findChild<QLineEdit*>(QStringLiteral("number"));
    auto* existing = dialog->findChild<QRadioButton*>(QStringLiteral("toExisting"));
    auto* marked = dialog->findChild<QRadioButton*>(QStringLiteral("members1"));
    ASSERT_TRUE(number && existing && marked);
    EXPECT_FALSE(number->isEnabled());
    EXPECT_FALSE(marked->isEnabled());  // nothing marked
    existing->click();
    EXPECT_TRUE(number->isEnabled());
    checked = true;
    dialog->close();  // cancelled: nothing copied
  });
  ASSERT_TRUE(window->RunCommand(33167));
  Settle();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DesktopTest, StatusSummaryCountsInAModelessDialogAndStopsWhenClosed) {
  Open();
  QString total;
  bool modeless = false, switchRefused = false;
  std::function<void()> poll = [&] {
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("statusSummary") && w->isVisible()) dialog = w;
    if (!dialog) return QTimer::singleShot(20, poll);
    modeless = QApplication::activeModalWidget() == nullptr;
    QPushButton* email = nullptr;
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text().contains(QStringLiteral("mail"))) email = b;
    if (!email || !email->isEnabled()) return QTimer::singleShot(20, poll);
    auto* cell = dialog->findChild<QLabel*>(QStringLiteral("cell_19_4"));
    if (cell) total = cell->text();
    // The list it counts stays while it is open.
    std::string error;
    switchRefused = !window->OpenList(2, &error) && !error.empty();
    dialog->close();
  };
  QTimer::singleShot(0, poll);
  ASSERT_TRUE(window->RunCommand(32817));
  EXPECT_TRUE(modeless);
  EXPECT_GT(total.toInt(), 0);
  EXPECT_TRUE(switchRefused);
  EXPECT_TRUE(window->List()->IsEnabled(32817));  // closed: it may run again
}

TEST_F(DesktopTest, CtrlFOpensTheJumpDialog) {
  Open();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    opened = dialog && dialog->findChild<QLineEdit*>(QStringLiteral("jumpText"));
    if (dialog) dialog->close();
  });
  QTest::keyClick(area, Qt::Key_F, Qt::ControlModifier);
  Settle();
  EXPECT_TRUE(opened);
}

// In a French practice every shown column's title fits its header item whole.
TEST_F(DesktopTest, FrenchTitlesFitTheirColumns) {
  ScratchDir own;
  Open(OwnPractice(own, 30, 'F'));
  auto* header = window->List()->Window().SubWindow()->findChild<QHeaderView*>();
  ASSERT_TRUE(header);
  const QFontMetrics metrics(header->font());
  int checked = 0;
  for (int i = 0; i < header->count(); ++i) {
    if (header->sectionSize(i) == 0) continue;
    const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
    SCOPED_TRACE(title.toStdString());
    EXPECT_GE(header->sectionSize(i), metrics.horizontalAdvance(title)) << title.toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

// The summary shows the current client's values under labels in the practice's language.
TEST_F(DesktopTest, TheSummaryShowsTheClientsValuesInThePracticesLanguage) {
  const struct {
    char language;
    QString name, city;
  } kCases[] = {
      {'E', "Name:", "City:"},
      {'F', "Nom :", "Ville :"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    ScratchDir own;
    Open(OwnPractice(own, 100, c.language));
    const int h = window->List()->View().RowHeight();
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 3 * h + 2));
    Settle();
    ASSERT_EQ(Doc().GetCurrentClient(), ClientOnRow(3));
    ASSERT_TRUE(window->RunCommand(clist::kCmdFileOpen));
    Settle();
    CLstRec rec;
    bool last = false, marked = false;
    Doc().GetClientListFieldDataForRow(3, &rec, &last, &marked);
    QWidget* summary = window->Area()->subWindowList().back()->widget();
    auto* form = qobject_cast<QFormLayout*>(summary->layout());
    ASSERT_TRUE(form);
    std::map<QString, QString> shown;
    for (int row = 0; row < form->rowCount(); ++row)
      shown[qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text()] =
          qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text();
    EXPECT_EQ(shown[c.name], ToQString(NameOnRow(3)));
    EXPECT_EQ(shown[c.city], ToQString(Trimmed(rec.Get(CLstRec::kCity))));
    window.reset();
  }
}

TEST_F(DesktopTest, TheReturnTypesAreReachedFromTheMenu) {
  Open();
  std::string error;
  ASSERT_TRUE(window->OpenList(2, &error)) << error;
  Settle();
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("T2")));
  EXPECT_EQ(Doc().Objects()->settings.plan, 2);
  EXPECT_GT(ClientOnRow(0), 0);
}

TEST_F(DesktopTest, TheWindowsPlaceIsKeptAndComesBackMaximized) {
  Open();
  window.reset();
  IniProfile profile(profileDir.File("kxclients.ini"));
  EXPECT_EQ(profile.GetInt("Client list", "Wind_Max", -1), 1);
  EXPECT_EQ(profile.GetInt("Client list", "Wind_Min", -1), 0);
  EXPECT_GE(profile.GetInt("Client list", "Wind_x2", -1), 0);
  Open();
  EXPECT_TRUE(window->List()->Window().SubWindow()->isMaximized());
}

// The list's window shown normally comes back at its place and size, and the main window too.
TEST_F(DesktopTest, TheWindowsPlaceAndSizeComeBack) {
  Open();
  QMdiSubWindow* sub = window->List()->Window().SubWindow();
  sub->showNormal();
  sub->setGeometry(40, 30, 700, 420);
  window->move(60, 50);
  window->resize(1100, 760);
  Settle();
  window.reset();
  Open(Folder(), false);
  EXPECT_TRUE(window->GeometryRestored());
  sub = window->List()->Window().SubWindow();
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(sub->geometry(), QRect(40, 30, 700, 420));
  EXPECT_EQ(window->size(), QSize(1100, 760));
}

// The list reopens with the filter last applied, shown in the bar's filter box ("Keep the last
// filter" is on in a new profile); turned off, it reopens with no filter.
TEST_F(DesktopTest, TheLastFilterComesBack) {
  Open();
  ASSERT_GT(Doc().Objects()->catalogue->FilterCount(), 1);
  window->List()->View().OnMessage({clist::kMsgApplyFilter, 1, 0});
  Settle();
  ASSERT_EQ(window->List()->View().CurrentFilterId(), 1);
  window.reset();
  Open();
  EXPECT_EQ(window->List()->View().CurrentFilterId(), 1);
  EXPECT_EQ(Doc().GetFilterId(), 1);
  DropDown* box = window->List()->Frame().StyleBar()->FilterBox();
  ASSERT_TRUE(box);
  ASSERT_GE(box->Selected(), 0);
  EXPECT_EQ(box->EntryText(box->Selected()), Doc().Objects()->catalogue->DisplayName(1));

  window.reset();
  {
    IniProfile profile(profileDir.File("kxclients.ini"));
    profile.SetInt("Client list", "UseLastFilter", 0);
  }
  Open();
  EXPECT_EQ(window->List()->View().CurrentFilterId(), 0);
}

// The practice's policy reaches the list: feature bit 4 greys Client properties in the context
// menu, bit 512 masks hyphenated insurance numbers.
TEST_F(DesktopTest, ThePracticesPolicyReachesTheList) {
  ScratchDir own;
  const std::string folder = OwnPractice(own, 20);
  {
    std::ofstream policy(folder + "/policy.ini");
    policy << "[Policy]\nFeatureBits0=0x204\n";
  }
  Open(folder);
  const clist::cKorvaxPolicy* policy = window->Session()->Context().policy;
  ASSERT_TRUE(policy);
  EXPECT_TRUE(policy->GetFeatureBit(512));
  std::unique_ptr<QMenu> context =
      window->List()->MakeContextMenu(window->List()->View().ContextMenu(), nullptr);
  bool seen = false;
  for (QAction* a : context->actions()) {
    if (a->data().toInt() != clist::kCmdClientProperties) continue;
    seen = true;
    EXPECT_FALSE(a->isEnabled());
  }
  EXPECT_TRUE(seen);
}

// A damaged or foreign client database is named in a message box before the program gives up.
TEST_F(DesktopTest, ADamagedDatabaseIsToldInAMessageBox) {
  ScratchDir own;
  const std::string folder = OwnPractice(own, 20);
  for (const char* extra : {"/clients.db-wal", "/clients.db-shm"})
    std::remove((folder + extra).c_str());
  {
    std::ofstream db(folder + "/clients.db", std::ios::binary | std::ios::trunc);
    db << std::string(4096, 'x');
  }
  window = std::make_unique<DesktopWindow>(folder, profileDir.File("kxclients.ini"));
  window->SetMessageBox(&boxes);
  std::string error;
  EXPECT_FALSE(window->OpenListOrTell(0, &error));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("clients.db"), std::string::npos);
  EXPECT_NE(boxes.Boxes()[0].text.find("damaged"), std::string::npos);
  EXPECT_EQ(boxes.Boxes()[0].style & kMbIconError, unsigned(kMbIconError));
  // The window never shown keeps no place of its own.
  window.reset();
  IniProfile profile(profileDir.File("kxclients.ini"));
  EXPECT_EQ(profile.GetString("Desktop window", "Geometry", ""), "");
}

// A client record that disagrees with its name key: the list opens without it and the status
// bar says that a damaged record was passed over.
TEST_F(DesktopTest, DamagedRecordsPassedOverAreToldInTheStatusBar) {
  ScratchDir own;
  DemoOptions o;
  o.folder = own.Path() + "/practice";
  o.clients = 20;
  ASSERT_TRUE(CreateDemoPractice(o).ok);
  Open(o.folder);
  auto* notice = window->findChild<QLabel*>(QStringLiteral("damageNotice"));
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->isHidden());
  window.reset();
  {
    std::string error;
    auto db = ClientDb::Open(ClientDb::PathInFolder(o.folder), ClientDb::Mode::kOpenExisting, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->impl().Exec(
        "UPDATE rec_1_2025 SET rec = substr(rec,1,8) || X'41414141' || substr(rec,13) "
        "WHERE client = (SELECT client FROM rec_1_2025 ORDER BY k1 LIMIT 1)"));
  }
  Open(o.folder);
  notice = window->findChild<QLabel*>(QStringLiteral("damageNotice"));
  ASSERT_TRUE(notice);
  EXPECT_FALSE(notice->isHidden());
  EXPECT_TRUE(notice->text().startsWith(QStringLiteral("1 damaged client record"))) << notice->text().toStdString();
}

// A message box speaks the list's language: its title and its buttons.
TEST(QtMessageBoxTest, TitleAndButtonsFollowTheLanguage) {
  const struct {
    char language;
    unsigned style;
    QStringList buttons;
    QString title;
  } kCases[] = {
      {'E', kMbYesNoCancel, {"&Yes", "&No", "Cancel"}, "Korvax client list"},
      {'F', kMbYesNoCancel, {"Oui", "Non", "Annuler"}, "Liste des clients Korvax"},
      {'F', kMbOk, {"OK"}, "Liste des clients Korvax"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(1, c.language) + " " + std::to_string(c.style));
    QWidget parent;
    QtMessageBox boxes(&parent);
    boxes.SetLanguage(c.language);
    QStringList seen;
    QString title;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      title = box->windowTitle();
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      box->buttons().back()->click();
    });
    boxes.Show("Text", "", c.style);
    seen.sort();
    QStringList expected = c.buttons;
    expected.sort();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(title, c.title);
  }
}

// Deletion changes the practice: a small one of its own.
TEST_F(DesktopTest, DeletingAClientAsksFirstAndRemovesItFromThePractice) {
  ScratchDir own;
  Open(OwnPractice(own, 200));
  std::string error;
  ASSERT_TRUE(window->OpenList(2, &error)) << error;  // corporations: no families
  Settle();
  area = dynamic_cast<QtViewport*>(window->List()->ListViewport())->Area();
  QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
  Settle();
  const int32_t client = ClientOnRow(0);
  const int year = Doc().Objects()->settings.year;
  ASSERT_GT(client, 0);

  boxes.Answer(kIdNo);
  window->RunCommand(clist::kCmdFileDelete);
  Settle();
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find(std::to_string(client)), std::string::npos);
  EXPECT_TRUE(window->Session()->Db().Clients(2, year)->Exists(client));

  // Another program holding the practice: the box that follows the question names it.
  {
    ClientDb& db = window->Session()->Db();
    HeldByOtherProgram other(db.Path());
    ASSERT_TRUE(other.holding());
    sqlite3_busy_timeout(db.impl().db, 50);
    boxes.Answer(kIdYes);
    window->RunCommand(clist::kCmdFileDelete);
    Settle();
    sqlite3_busy_timeout(db.impl().db, ClientDb::BusyWait());
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[2].text, "Another program is changing the practice's clients in " +
                                         db.Path() +
                                         ": nothing was changed. Try again when it has finished.");
  }
  EXPECT_TRUE(window->Session()->Db().Clients(2, year)->Exists(client));

  boxes.Answer(kIdYes);
  window->RunCommand(clist::kCmdFileDelete);
  Settle();
  EXPECT_FALSE(window->Session()->Db().Clients(2, year)->Exists(client));

}

// The batch menu on the marked clients: a status change reaches every marked client's
// records and their rows show the new status; a deletion asks once for the whole batch.
TEST_F(DesktopTest, BatchMenuChangesAndDeletesTheMarkedClients) {
  ScratchDir own;
  Open(OwnPractice(own, 200));
  std::string error;
  ASSERT_TRUE(window->OpenList(2, &error)) << error;  // corporations: no families
  Settle();
  const int year = Doc().Objects()->settings.year;
  auto status = [&](unsigned row) {
    CLstRec rec;
    bool last = false, marked = false;
    Doc().GetClientListFieldDataForRow(row, &rec, &last, &marked);
    return Trimmed(rec.Get(CLstRec::kStatus1));
  };
  auto stored = [&](int32_t client) {
    CLstRec rec;
    Doc().GetClientListPrintData(0, client, &rec);
    return Trimmed(rec.Get(CLstRec::kStatus1));
  };
  auto bits = [&](int32_t client) { return SummaryStatus(2, client); };
  // Two rows of clients in progress (their "In progress" bit set), after row 0.
  std::vector<unsigned> rows;
  for (unsigned r = 1; r < 40 && rows.size() < 2; ++r)
    if (const uint32_t w = bits(ClientOnRow(r)); w != ~0u && (w & 2u)) rows.push_back(r);
  ASSERT_EQ(rows.size(), 2u);
  const int32_t a = ClientOnRow(rows[0]), b = ClientOnRow(rows[1]), other = ClientOnRow(0);
  const std::string otherBefore = status(0), before = status(rows[0]);
  for (unsigned r : rows) ASSERT_TRUE(Doc().ToggleMarkForRow(r));

  // 32929, index 2: every status cleared.
  ASSERT_TRUE(window->RunCommand(kCmdBatchStatus + 12));
  Settle();
  for (unsigned r : rows) {
    EXPECT_EQ(bits(ClientOnRow(r)), 0u) << r;
    EXPECT_EQ(status(r), stored(ClientOnRow(r))) << r;  // the row was read again
    EXPECT_NE(status(r), before) << r;
  }
  EXPECT_EQ(status(0), otherBefore);
  EXPECT_NE(bits(other), 0u);
  // The batch's log stays in a window of its own.
  QString log;
  for (QMdiSubWindow* sub : window->Area()->subWindowList())
    if (auto* text = qobject_cast<QPlainTextEdit*>(sub->widget())) log = text->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("Changing the status of client %1").arg(a))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Status change finished.")));
  EXPECT_FALSE(window->statusBar()->currentMessage().isEmpty());

  boxes.Answer(kIdYes);
  const size_t shown = boxes.Boxes().size();
  ASSERT_TRUE(window->RunCommand(kCmdBatchDelete));
  Settle();
  EXPECT_EQ(boxes.Boxes().size(), shown + 1);  // one question for the batch
  EXPECT_FALSE(window->Session()->Db().Clients(2, year)->Exists(a));
  EXPECT_FALSE(window->Session()->Db().Clients(2, year)->Exists(b));
  EXPECT_TRUE(window->Session()->Db().Clients(2, year)->Exists(other));
}

// The batch dialog while a status change runs on five marked clients: its log grows by one
// line per client before it closes, and Cancel pressed during the batch stops it at the next
// client with the clients before it changed and the others as they were.
TEST_F(DesktopTest, TheBatchDialogShowsItsLogAsItGrowsAndCancelStopsAtTheNextClient) {
  ScratchDir own;
  Open(OwnPractice(own, 200));
  std::string error;
  ASSERT_TRUE(window->OpenList(2, &error)) << error;
  Settle();
  auto bits = [&](int32_t client) { return SummaryStatus(2, client); };
  const QString changing = QStringLiteral("Changing the status of client ");
  auto clientLines = [&](const QString& log) {
    QStringList lines;
    for (const QString& l : log.split(QLatin1Char('\n')))
      if (l.startsWith(changing)) lines << l;
    return lines;
  };
  // What the dialog's log held each time the batch let events through.
  struct Seen {
    bool visible;
    QString log;
  };
  auto run = [&](int pressCancelAfter) {
    std::vector<Seen> seen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = window->findChild<QDialog*>(QStringLiteral("batchProgress"));
      auto* log = dialog ? dialog->findChild<QPlainTextEdit*>() : nullptr;
      if (!log) return;
      seen.push_back({dialog->isVisible(), log->toPlainText()});
      if (pressCancelAfter > 0 && clientLines(seen.back().log).size() == pressCancelAfter) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (buttons && buttons->button(QDialogButtonBox::Cancel)->isEnabled())
          buttons->button(QDialogButtonBox::Cancel)->click();
      }
    });
    watch.start();
    window->RunCommand(kCmdBatchStatus + 12);  // 32929, index 2: every status cleared
    watch.stop();
    Settle();
    EXPECT_EQ(window->findChild<QDialog*>(QStringLiteral("batchProgress")), nullptr);
    return seen;
  };
  // Five clients with a status (those of the first batch have none left).
  auto markFive = [&](std::vector<int32_t>* clients) {
    Doc().ClearMarks();
    for (unsigned r = 0; r < 150 && clients->size() < 5; ++r)
      if (const uint32_t w = bits(ClientOnRow(r)); w != ~0u && w != 0) {
        ASSERT_TRUE(Doc().ToggleMarkForRow(r));
        clients->push_back(ClientOnRow(r));
      }
    ASSERT_EQ(clients->size(), 5u);
  };

  std::vector<int32_t> all;
  markFive(&all);
  std::vector<Seen> seen = run(0);
  ASSERT_FALSE(seen.empty());
  size_t grown = 0;
  for (const Seen& s : seen) {
    if (!s.visible) {
      EXPECT_TRUE(s.log.isEmpty());  // not yet shown: nothing done yet
    }
    const auto n = size_t(clientLines(s.log).size());
    EXPECT_GE(n, grown);  // lines are only added
    grown = n;
  }
  EXPECT_TRUE(seen.back().visible);
  EXPECT_EQ(grown, 5u);                                // one line per client before it closed
  EXPECT_TRUE(seen.back().log.contains(QStringLiteral("Status change finished.")));
  for (int32_t c : all) EXPECT_EQ(bits(c), 0u) << c;

  std::vector<int32_t> some;
  markFive(&some);
  std::vector<uint32_t> before;
  for (int32_t c : some) before.push_back(bits(c));
  seen = run(2);
  ASSERT_FALSE(seen.empty());
  const QStringList done = clientLines(seen.back().log);
  EXPECT_EQ(done.size(), 2) << seen.back().log.toStdString();
  for (size_t i = 0; i < some.size(); ++i) {
    const bool reached = done.contains(changing + QString::number(some[i]));
    if (reached)
      EXPECT_EQ(bits(some[i]), 0u) << some[i];
    else
      EXPECT_EQ(bits(some[i]), before[i]) << some[i];
  }
}

// The program itself: a screenshot without a display, and its refusals.
class GuiCommandTest : public DesktopTest {
 protected:
  int Run(const QStringList& args, QString* out, QString* err) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(profileDir.Path()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KXCLIENTS_PATH), QStringList{QStringLiteral("gui")} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
  }
};

TEST_F(GuiCommandTest, WritesAScreenshotOfTheWindowWithoutADisplay) {
  // Kept in the build folder, for a person to look at.
  const QString path = QStringLiteral(KX_SCREENSHOT_DIR "/gui-screenshot.png");
  QFile::remove(path);
  QString out, err;
  ASSERT_EQ(Run({"--data", QString::fromStdString(Folder()), "--screenshot", path}, &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out, QStringLiteral("screenshot: %1\n").arg(path));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(1280, 800));
  // A real picture: many colours, and the list's rows (white) in the middle.
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 20u);
}

TEST_F(GuiCommandTest, AScreenshotFromAClientAndListType) {
  ScratchDir out;
  const QString path = QString::fromStdString(out.File("shot.png"));
  QString stdoutText, err;
  EXPECT_EQ(Run({"--data", QString::fromStdString(Folder()), "--screenshot", path, "--type", "2",
                 "--from", "client:1500"},
                &stdoutText, &err),
            0)
      << err.toStdString();
  EXPECT_FALSE(QImage(path).isNull());
}

// The screenshot is written in the format its file name says, or refused before anything is
// done; the platform's warning about size hints is not printed.
TEST_F(GuiCommandTest, TheScreenshotTakesTheFormatOfItsName) {
  ScratchDir out;
  const QString data = QString::fromStdString(Folder());
  for (const char* name : {"shot.jpg", "shot.BMP", "shot.png"}) {
    SCOPED_TRACE(name);
    const QString path = QString::fromStdString(out.File(name));
    QString stdoutText, err;
    ASSERT_EQ(Run({"--data", data, "--screenshot", path}, &stdoutText, &err), 0)
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("propagateSizeHints"))) << err.toStdString();
    QImageReader reader(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    EXPECT_EQ(reader.format(), (suffix == QStringLiteral("jpg") ? QStringLiteral("jpeg") : suffix)
                                   .toLatin1());
  }
  for (const char* name : {"shot.xyz", "shot"}) {
    SCOPED_TRACE(name);
    const QString path = QString::fromStdString(out.File(name));
    QString stdoutText, err;
    EXPECT_EQ(Run({"--data", data, "--screenshot", path}, &stdoutText, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("png"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(path));
  }
}

TEST_F(GuiCommandTest, RefusesWhatItCannotDo) {
  QString out, err;
  EXPECT_EQ(Run({"--data", QString::fromStdString(Folder())}, &out, &err), 1);
  EXPECT_TRUE(err.contains(QStringLiteral("no display")));
  EXPECT_EQ(Run({"--data", QString::fromStdString(Folder()), "--type", "2"}, &out, &err), 2);
  EXPECT_EQ(Run({"--screenshot", "x.png"}, &out, &err), 2);
  EXPECT_EQ(Run({"--data", QString::fromStdString(Folder()), "--screenshot", "x.png", "--from",
                 "client:x"},
                &out, &err),
            2);
  ScratchDir empty;
  EXPECT_EQ(Run({"--data", QString::fromStdString(empty.Path()), "--screenshot", "x.png"}, &out,
                &err),
            1);
}

// The merge question shown now (the progress dialog may be up as well).
QWidget* VisibleDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == QStringLiteral("mergeQuestion")) return w;
  return nullptr;
}

// Merge clients: the file chosen, then the merge question until "Replace all clients",
// and the practice gets the families of the file.
TEST_F(DesktopTest, MergeClientsAsksForTheFileThenForEachClientUntilAnAnswerForAll) {
  ScratchDir from, to;
  DemoOptions o;
  o.folder = from.Path();
  o.clients = 40;
  ASSERT_TRUE(CreateDemoPractice(o).ok);
  o.folder = to.Path();
  o.clients = 0;
  ASSERT_TRUE(CreateDemoPractice(o).ok);
  const std::string file = from.File("families.kxt");
  ASSERT_EQ(RunExtract({"--data", from.Path(), "--plan", "T1", "--all", "--out", file}), 0);
  Open(to.Path());
  // The file dialog is the platform's; the test names the file in its place.
  int fileDialogs = 0, questions = 0;
  clist::GetTransferUi().chooseMergeFile = [&](const std::string&) -> std::optional<std::string> {
    if (fileDialogs++) return std::nullopt;
    return file;
  };
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = VisibleDialog();
    if (modal && !modal->property("driven").toBool()) {
      // The first client is replaced alone, the next answers for all.
      modal->setProperty("driven", true);
      ++questions;
      modal->findChild<QRadioButton*>(questions == 1 ? QStringLiteral("mergeChoice1")
                                                     : QStringLiteral("mergeChoice4"))->click();
      QMetaObject::invokeMethod(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                "click", Qt::QueuedConnection);
    }
  });
  driver.start(20);
  EXPECT_TRUE(window->RunCommand(32855));
  driver.stop();
  EXPECT_EQ(fileDialogs, 1);
  EXPECT_EQ(questions, 2);
  std::string error;
  auto a = ClientDb::Open(ClientDb::PathInFolder(from.Path()), ClientDb::Mode::kReadOnly, &error);
  auto b = ClientDb::Open(ClientDb::PathInFolder(to.Path()), ClientDb::Mode::kReadOnly, &error);
  ASSERT_TRUE(a && b) << error;
  // Every client but those restricted to a preparer other than the current user (ADM).
  int64_t want = 0, got = 0;
  a->Clients(1, 2025)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
    const bool others = r.Restricted() && r.User().find_first_not_of(' ') != std::string::npos &&
                        r.User().rfind("ADM", 0) != 0;
    if (!others) ++want;
    return true;
  });
  b->Clients(1, 2025)->WalkPhysical([&](const KxDbRec_t&, int32_t) { return ++got; });
  EXPECT_GT(want, 10);
  EXPECT_EQ(got, want);
  EXPECT_GT(Doc().GetDbRowCount(), 0);
}

// Extract clients: the marked clients' families go into the file chosen.
TEST_F(DesktopTest, ExtractClientsWritesTheMarkedClientsFamiliesToTheFileChosen) {
  Open();
  ASSERT_TRUE(Doc().ToggleMarkForRow(0));
  ASSERT_TRUE(Doc().ToggleMarkForRow(2));
  const std::vector<int32_t> marked = Doc().MarkedClientsList(false);
  ScratchDir out;
  const std::string file = out.File("marked.kxt");
  int fileDialogs = 0;
  clist::GetTransferUi().chooseExtractFile = [&](clist::CExtractFileDlg& d) {
    ++fileDialogs;
    d.path = file;
    return true;
  };
  EXPECT_TRUE(window->RunCommand(32854));
  EXPECT_EQ(fileDialogs, 1);
  clist::XferReader in;
  ASSERT_EQ(in.Open(file, 1, nullptr), 0);
  std::set<int32_t> members;
  clist::XferRecord rec;
  while (in.Next(&rec) == clist::XferReader::Status::kRecord)
    if (rec.tag == clist::XferTag::kMember) members.insert(int32_t(GetLE32(rec.bytes.data() + 12)));
  EXPECT_EQ(in.Code(), 0);
  for (int32_t c : marked) EXPECT_EQ(members.count(c), 1u) << c;
}

}  // namespace
}  // namespace kx::host
