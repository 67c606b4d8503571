/*
 * Drives the Qt bar controls and system settings with real widgets and simulated mouse and key
 * input, then checks places, texts and what the owner is told. A recorder takes the owner's part
 * and keeps its calls as text, so a test can compare the whole sequence and not just the last
 * call. Tests that change the application's palette or wheel lines save the old value first and
 * put it back at the end, because that state is shared by the whole process. A QApplication must
 * exist before the tests run.
 */
#include "qt_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "qt_system_settings.h"

namespace kx {
namespace {

struct Recorder : ToolBarHandler, EditHandler, DropDownHandler {
  void OnCommand(int command) override { events.push_back("command " + std::to_string(command)); }
  void OnReturn() override { events.push_back("return"); }
  // Adding the entry from inside the callback copies an owner that fills its list just in time.
  void OnOpening() override {
    events.push_back("opening");
    if (refill) refill->AddEntry("Unpaid");
  }
  void OnClosed() override { events.push_back("closed"); }
  std::vector<std::string> events;
  DropDown* refill = nullptr;
};

TEST(QtToolBarTest, ButtonsSitWhereTheLayoutSaysAndReportTheirCommand) {
  Recorder rec;
  QtImages images;
  QPixmap icon(24, 24);
  icon.fill(Qt::blue);
  images.Add(734, icon);
  QtToolBar bar(nullptr, rec, &images);
  bar.SetRect({0, 0, 600, 36});
  ToolButton first;
  first.command = 34776;
  first.image = 734;
  // The 24 pixel icon gives the first button its width, so the space runs from 24 to 24 + 128 =
  // 152. The second button has no image and takes its minimum width, ending at 152 + 32 = 184.
  EXPECT_EQ(bar.AddButton(first), 0);
  EXPECT_EQ(bar.AddSpace(128), (Rect{24, 0, 152, 36}));
  ToolButton zoom;
  zoom.command = 32902;
  zoom.minWidth = 32;
  EXPECT_EQ(bar.AddButton(zoom), 152);
  EXPECT_EQ(bar.ItemsRight(), 184);
  EXPECT_EQ(bar.Button(32902)->geometry(), QRect(152, 0, 32, 36));

  // Checked before the click, so a button that toggled itself would come out unchecked below.
  bar.SetButtonState(34776, true, true);
  bar.Bar()->show();
  QTest::mouseClick(bar.Button(34776), Qt::LeftButton);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"command 34776"}));
  EXPECT_TRUE(bar.Button(34776)->isChecked());  // the owner's state, not a toggle
  bar.SetButtonState(32902, false, false);
  // A disabled button reports nothing, so the earlier click stays the only event.
  QTest::mouseClick(bar.Button(32902), Qt::LeftButton);
  EXPECT_EQ(rec.events.size(), 1u);
}

TEST(QtDropDownTest, TheOwnerRefillsTheListAsItOpens) {
  Recorder rec;
  QtDropDown box(nullptr, rec);
  rec.refill = &box;
  box.AddEntry("All clients");
  box.Select(0);
  box.Box()->show();
  box.Box()->showPopup();
  // One entry from before and one added by the opening callback: the refill is in place by the
  // time showPopup returns.
  EXPECT_EQ(box.EntryCount(), 2);
  EXPECT_EQ(box.EntryText(1), "Unpaid");
  box.Box()->hidePopup();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"opening", "closed"}));
  box.Select(5);  // out of range: ignored
  EXPECT_EQ(box.Selected(), 0);
}

TEST(QtEditTest, TypedTextComesBackInWindows1252) {
  Recorder rec;
  QtEdit edit(nullptr, rec);
  edit.Line()->show();
  // Two UTF-8 bytes go in for the accented letter and the single byte C9 comes back. The letter m
  // ends each hex escape, as it is not a hex digit.
  QTest::keyClicks(edit.Line(), QString::fromUtf8("\xC3\x89mile"));  // "Émile"
  QTest::keyClick(edit.Line(), Qt::Key_Return);
  EXPECT_EQ(edit.Text(), "\xC9mile");
  EXPECT_EQ(rec.events, (std::vector<std::string>{"return"}));
  // The limit holds for text set by the program too: the first three characters are kept.
  edit.SetMaxLength(3);
  edit.SetText("Tremblay");
  EXPECT_EQ(edit.Text(), "Tre");
}

TEST(QtSystemSettingsTest, WheelLinesAndHighContrastFollowTheApplication) {
  QtSystemSettings settings;
  const int lines = QApplication::wheelScrollLines();
  QApplication::setWheelScrollLines(5);
  EXPECT_EQ(settings.WheelScrollLines(), 5);
  QApplication::setWheelScrollLines(lines);

  QPalette contrast;
  // White on black in all three pairs gives the highest contrast there is, 21 to 1.
  for (auto [bg, fg] : {std::pair{QPalette::Base, QPalette::Text},
                        std::pair{QPalette::Button, QPalette::ButtonText},
                        std::pair{QPalette::Highlight, QPalette::HighlightedText}}) {
    contrast.setColor(bg, Qt::black);
    contrast.setColor(fg, Qt::white);
  }
  EXPECT_TRUE(QtSystemSettings::PaletteIsHighContrast(contrast));
  QPalette usual = contrast;
  usual.setColor(QPalette::Highlight, QColor(0, 120, 215));  // white on blue: 4.5 to 1
  // One ordinary pair is enough to fail the check, though the other two are still black and white.
  EXPECT_FALSE(QtSystemSettings::PaletteIsHighContrast(usual));

  settings.SetHighContrast(true);
  EXPECT_TRUE(settings.HighContrast());
  settings.SetHighContrast(false);
  EXPECT_FALSE(settings.HighContrast());
}

TEST(QtSystemSettingsTest, SystemColoursComeFromThePaletteRedInTheLowByte) {
  const QPalette saved = QApplication::palette();
  QPalette p = saved;
  p.setColor(QPalette::Base, QColor(255, 255, 192));
  QApplication::setPalette(p);
  // Blue C0 lands in the third byte and red FF in the lowest; the opposite order would give
  // FFFFC0.
  EXPECT_EQ(QtSystemSettings().GetColor(SystemColor::Window), 0xC0FFFFu);
  QApplication::setPalette(saved);
}

// The list's grey, yellow and white texts stay readable on the selection: a light palette
// highlight is darkened (its hue kept), a dark one kept.
TEST(QtSystemSettingsTest, TheSelectionColourKeepsTheListsTextsReadable) {
  const QPalette saved = QApplication::palette();
  const auto luminance = [](QColor c) {
    // Turns one sRGB channel into linear light: 0 stays 0 and 255 becomes 1.
    auto ch = [](double v) {
      v /= 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
  };
  // The lighter colour goes on top, so the order of the arguments does not matter.
  const auto contrast = [&](QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  for (QColor highlight :
       {QColor(0x30, 0x8C, 0xC6), QColor(0x00, 0x78, 0xD7), QColor(0, 0, 0x80)}) {
    SCOPED_TRACE(highlight.name().toStdString());
    QPalette p = saved;
    p.setColor(QPalette::Highlight, highlight);
    QApplication::setPalette(p);
    const Color got = QtSystemSettings().GetColor(SystemColor::Highlight);
    const QColor band(int(got & 0xFF), int(got >> 8 & 0xFF), int(got >> 16 & 0xFF));
    // The grey is the strictest of the three: its luminance is about 0.32, so 4.5 to 1 needs a
    // band of about 0.03 or less.
    for (QColor text : {QColor(0x99, 0x99, 0x99), QColor(0xFF, 0xFF, 0), QColor(Qt::white)})
      EXPECT_GE(contrast(band, text), 4.5) << text.name().toStdString();
    // Hue runs from 0 to 1, so this allows a drift of about 7 degrees.
    EXPECT_NEAR(band.hueF(), highlight.hueF(), 0.02);
    if (highlight == QColor(0, 0, 0x80)) {
      EXPECT_EQ(band, highlight);
    }
  }
  QApplication::setPalette(saved);
}

}  // namespace
}  // namespace kx
