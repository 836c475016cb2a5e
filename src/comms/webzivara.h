#pragma once
// The program's web browser ("Internet"): the sites a user may visit are
// the ones his rights list (`senhagr.HomePage`, right "webacesso"); a
// supervisor may also type any address; every user sees the store of the
// e-mails he has sent from the program.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QUrl;

namespace db {
class Query;
}
namespace shell {
class HubContext;
}
namespace ui {
class QueryGridModel;
}

namespace comms::internal {

class BrowserView;

class TWebZivara : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSitePages = 9;
    // The maker's site on the vendor page.
    static const QString kVendorSite;

    explicit TWebZivara(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TWebZivara() override;

    // The home and last address of a site page, kept for the whole run.
    static QString homeOf(int page);
    static QString lastOf(int page);
    // Test support: forgets them.
    static void forgetAddresses();

    BrowserView* vendorView() const { return vendor_.get(); }
    BrowserView* siteView(int page) const { return sites_.at(size_t(page)).get(); }
    BrowserView* bodyView() const { return body_.get(); }
    // The site page shown (0 to 8), -1 on the vendor and e-mail pages.
    int activeSitePage() const;

    QPushButton *Principal = nullptr, *Retornar = nullptr, *Avancar = nullptr, *Stop = nullptr, *Seguranca = nullptr,
                *Refresh = nullptr, *Saida = nullptr;
    QTabWidget* WebPage = nullptr;
    QWidget* PaginaVendedor = nullptr;
    QWidget* PaginaEmail = nullptr;
    std::array<QWidget*, kSitePages> PaginaSite{};
    QComboBox* CbPage = nullptr;
    QPushButton* Executar = nullptr;
    QLabel* StatusLine = nullptr;
    QTableView* DbgEmail = nullptr;
    QTabWidget* TabCorpo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormActivate();
    void WebPageChange();
    void AtivaPaginaClick();
    void PrincipalClick();
    void SegurancaClick();
    void openEmails();
    void Scroll();
    void addAddress(const QString& address);
    std::unique_ptr<BrowserView> makeView(QWidget* page);
    // Whether a page may lead a user limited to his sites to `url`; a
    // refusal is told.
    bool mayFollow(const QUrl& url);

    shell::HubContext& hub_;
    bool supervisor_ = false;
    // The sites of the user's rights (and the maker's): the hosts his pages
    // may lead to.
    QStringList allowedSites_;
    bool shown_ = false;
    bool activated_ = false;
    std::unique_ptr<BrowserView> vendor_;
    std::array<std::unique_ptr<BrowserView>, kSitePages> sites_;
    std::array<QFrame*, kSitePages> strips_{};
    std::unique_ptr<BrowserView> body_;
    std::unique_ptr<db::Query> emails_;
    ui::QueryGridModel* emailModel_ = nullptr;
};

} // namespace comms::internal
