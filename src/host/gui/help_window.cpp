/*
 * Turns a topic number into a page name, the name and language into a resource address, and shows
 * that address in a window built on the first request that succeeds and reused afterwards. A topic
 * without a page, or a page absent from the resources, is refused before the window is touched, so
 * whatever it showed stays.
 */
#include "help_window.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <iterator>

namespace kx::host {
namespace {

constexpr struct {
  int topic;
  const char* page;
} kTopics[] = {
    {33073, "list"},      {205, "jump"},       {318, "filters"},     {315, "filter-edit"},
    {317, "statuses"},    {603, "activation"}, {208, "columns"},     {218, "columns"},
    {406, "columns"},     {2039, "columns"},   {32910, "new-client"}, {33990, "preferences"},
};

}  // namespace

QString HelpPageOf(int topic) {
  for (const auto& t : kTopics)
    if (t.topic == topic) return QString::fromLatin1(t.page);
  return {};
}

QString HelpPageUrl(const QString& page, char language) {
  return QStringLiteral("qrc:/help/%1/%2.html")
      .arg(language == 'F' ? QStringLiteral("fr") : QStringLiteral("en"), page);
}

HelpWindow::~HelpWindow() { delete window_; }

bool HelpWindow::Show(int topic, char language) {
  const QString page = HelpPageOf(topic);
  if (page.isEmpty()) return false;
  const QString url = HelpPageUrl(page, language);
  // QFile wants ":/help/en/list.html" where the browser wants "qrc:/help/en/list.html": the four
  // characters of "qrc:" are cut and a colon put in front.
  if (!QFile::exists(QStringLiteral(":") + url.mid(4))) return false;
  if (!window_) {
    window_ = new QWidget(owner_, Qt::Window);
    window_->setObjectName(QStringLiteral("helpWindow"));
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser;
    browser_->setOpenLinks(true);
    layout->addWidget(browser_);
    window_->resize(560, 620);
    // A link followed inside the browser changes the page without passing through Show, so the
    // title has to follow the signal too.
    QObject::connect(browser_, &QTextBrowser::sourceChanged, window_,
                     [this] { window_->setWindowTitle(browser_->documentTitle()); });
  }
  browser_->setSource(QUrl(url));
  window_->setWindowTitle(browser_->documentTitle());
  window_->show();
  window_->raise();
  window_->activateWindow();
  return true;
}

}  // namespace kx::host
