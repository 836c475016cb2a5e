#pragma once
// The page view of the program's web browser: where an address is loaded,
// its history, and word of a load starting and ending. The view is Qt
// WebEngine's when the program is built with it, else a text browser that
// shows the pages' text and pictures (no scripts); the tests put one of
// their own in its place.
#include <QString>
#include <functional>
#include <memory>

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
};

using BrowserFactory = std::function<std::unique_ptr<BrowserView>(QWidget* parent)>;
std::unique_ptr<BrowserView> makeBrowserView(QWidget* parent);
// Tests: the views made from now on (an empty factory restores the
// program's own).
void setBrowserFactory(BrowserFactory factory);

// The URL an address as typed stands for: a file that exists, or the web
// (http when no scheme is given).
QString addressUrl(const QString& address);

} // namespace comms::internal
