#include "comms/browserview.h"
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <vector>
#ifdef ZIVARA_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineView>
#endif

namespace comms::internal {

namespace {

BrowserFactory& factory()
{
    static BrowserFactory f;
    return f;
}

// Pages as text: a page from the web is fetched and shown with its text
// and pictures; its history is kept here.
class TextBrowserView : public BrowserView {
public:
    explicit TextBrowserView(QWidget* parent) : view_(new QTextBrowser(parent)), network_(new QNetworkAccessManager(view_))
    {
        view_->setOpenLinks(false);
        QObject::connect(view_, &QTextBrowser::anchorClicked, view_, [this](const QUrl& link) {
            const QUrl url = link.isRelative() && !current_.isEmpty() ? QUrl(current_).resolved(link) : link;
            if (!mayFollow || mayFollow(url))
                navigate(url.toString());
        });
    }
    QWidget* widget() override { return view_; }
    void navigate(const QString& address) override
    {
        const QString url = addressUrl(address);
        if (url.isEmpty())
            return;
        history_.resize(size_t(at_ + 1));
        history_.push_back(url);
        at_ = int(history_.size()) - 1;
        load(url);
    }
    void back() override
    {
        if (at_ > 0)
            load(history_.at(size_t(--at_)));
    }
    void forward() override
    {
        if (at_ + 1 < int(history_.size()))
            load(history_.at(size_t(++at_)));
    }
    void stop() override
    {
        if (reply_)
            reply_->abort();
    }
    void reload() override
    {
        if (!current_.isEmpty())
            load(current_);
    }
    void showHtml(const QString& html, const QString& folder) override
    {
        stop();
        view_->setSearchPaths({folder});
        view_->setHtml(html);
    }

private:
    void load(const QString& url)
    {
        stop();
        current_ = url;
        if (onLoadStarted)
            onLoadStarted();
        const QUrl u(url);
        if (u.isLocalFile()) {
            view_->setSource(u);
            if (onLoadFinished)
                onLoadFinished(true);
            return;
        }
        QNetworkRequest request(u);
        // A redirect is a step the page takes: asked like a link, and never
        // from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             mayFollow ? QNetworkRequest::UserVerifiedRedirectPolicy : QNetworkRequest::NoLessSafeRedirectPolicy);
        reply_ = network_->get(request);
        QNetworkReply* reply = reply_;
        if (mayFollow)
            QObject::connect(reply, &QNetworkReply::redirected, view_, [this, reply](const QUrl& to) {
                const QUrl from = reply->url();
                if (!(from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https")) && mayFollow(from.resolved(to)))
                    emit reply->redirectAllowed();
                else
                    reply->abort();
            });
        QObject::connect(reply, &QNetworkReply::finished, view_, [this, reply] {
            reply->deleteLater();
            if (reply != reply_)
                return;
            reply_ = nullptr;
            const bool ok = reply->error() == QNetworkReply::NoError;
            if (ok)
                view_->setHtml(QString::fromUtf8(reply->readAll()));
            else if (reply->error() != QNetworkReply::OperationCanceledError)
                view_->setPlainText(reply->errorString());
            if (onLoadFinished)
                onLoadFinished(ok);
        });
    }

    QTextBrowser* view_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
    std::vector<QString> history_;
    int at_ = -1;
    QString current_;
};

#ifdef ZIVARA_WEBENGINE
// The engine's page, asking its view before a step the page itself takes.
class GuardedPage : public QWebEnginePage {
public:
    GuardedPage(BrowserView& owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool pageStep = type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted
                              || type == NavigationTypeRedirect || type == NavigationTypeOther;
        if (pageStep && owner_.mayFollow && !owner_.mayFollow(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    BrowserView& owner_;
};

class WebEngineView : public BrowserView {
public:
    explicit WebEngineView(QWidget* parent) : view_(new QWebEngineView(parent))
    {
        view_->setPage(new GuardedPage(*this, view_));
        QObject::connect(view_, &QWebEngineView::loadStarted, view_, [this] {
            if (onLoadStarted)
                onLoadStarted();
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) {
            if (onLoadFinished)
                onLoadFinished(ok);
        });
    }
    QWidget* widget() override { return view_; }
    void navigate(const QString& address) override
    {
        const QString url = addressUrl(address);
        if (!url.isEmpty())
            view_->setUrl(QUrl(url));
    }
    void back() override { view_->back(); }
    void forward() override { view_->forward(); }
    void stop() override { view_->stop(); }
    void reload() override { view_->reload(); }
    void showHtml(const QString& html, const QString& folder) override
    {
        view_->setHtml(html, QUrl::fromLocalFile(folder + QStringLiteral("/")));
    }

private:
    QWebEngineView* view_;
};
#endif

} // namespace

QString addressUrl(const QString& address)
{
    const QString typed = address.trimmed();
    if (typed.isEmpty())
        return {};
    if (QFileInfo::exists(typed))
        return QUrl::fromLocalFile(QFileInfo(typed).absoluteFilePath()).toString();
    const QUrl url(typed);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1)
        return url.toString();
    return QStringLiteral("http://") + typed;
}

bool withinSites(const QUrl& url, const QStringList& sites)
{
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    for (const QString& site : sites) {
        const QString allowed = QUrl(addressUrl(site)).host().toLower();
        if (!allowed.isEmpty() && (host == allowed || host.endsWith(u'.' + allowed)))
            return true;
    }
    return false;
}

std::unique_ptr<BrowserView> makeTextBrowserView(QWidget* parent) { return std::make_unique<TextBrowserView>(parent); }

std::unique_ptr<BrowserView> makeBrowserView(QWidget* parent)
{
    if (factory())
        return factory()(parent);
#ifdef ZIVARA_WEBENGINE
    return std::make_unique<WebEngineView>(parent);
#else
    return std::make_unique<TextBrowserView>(parent);
#endif
}

void setBrowserFactory(BrowserFactory f) { factory() = std::move(f); }

} // namespace comms::internal
