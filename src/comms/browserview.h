#pragma once
// The page view of the program's web browser: where an address is loaded,
// its history, and word of a load starting and ending. The view is Qt
// WebEngine's when the program is built with it, else a text browser that
// shows the pages' text and pictures (no scripts); the tests put one of
// their own in its place.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace comms::internal {

class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    // An address as typed ("www.site.com.br", "http://...", a file path).
    virtual void navigate(const QString& address) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    // A page's source shown as it stands (the body of an e-mail).
    virtual void showHtml(const QString& html, const QString& folder) = 0;

    std::function<void()> onLoadStarted;
    std::function<void(bool ok)> onLoadFinished;
    // Whether a page may lead to an address (a link clicked, a redirect, a
    // form sent); the addresses the program itself loads are not asked.
    // Unset: every address. The one who sets it tells the user of a refusal.
    std::function<bool(const QUrl& url)> mayFollow;
};

using BrowserFactory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;
std::unique_ptr<BrowserView> makeBrowserView(QWidget* parent);
// The text browser's view, whatever the build shows pages through.
std::unique_ptr<BrowserView> makeTextBrowserView(QWidget* parent);
// Tests: the views made from now on (an empty factory restores the
// program's own).
void setBrowserFactory(BrowserFactory factory);

// The URL an address as typed stands for: a file that exists, or the web
// (http when no scheme is given).
QString addressUrl(const QString& address);

// Whether `url` lies within the hosts of `sites` (addresses as typed): over
// http or https, on a site's host or a host under it. A file of the machine,
// or any other scheme, never.
bool withinSites(const QUrl& url, const QStringList& sites);

} // namespace comms::internal
