#include "shell/menu/screens.h"
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
QHash<QString, Screens::Opener>& openers()
{
    static QHash<QString, Screens::Opener> map;
    return map;
}
} // namespace

void Screens::registerOpener(const QString& key, Opener opener) { openers().insert(key.toLower(), std::move(opener)); }

void Screens::unregisterOpener(const QString& key) { openers().remove(key.toLower()); }

bool Screens::has(const QString& key) { return openers().contains(key.toLower()); }

Screens::Opener Screens::opener(const QString& key) { return openers().value(key.toLower()); }

bool Screens::openIfPublished(const ScreenRequest& request)
{
    const Opener run = opener(request.key);
    if (!run)
        return false;
    run(request);
    return true;
}

ScopedOpener::ScopedOpener(const QString& key, Screens::Opener opener) : key_(key), previous_(Screens::opener(key))
{
    Screens::registerOpener(key, std::move(opener));
}

ScopedOpener::~ScopedOpener()
{
    if (previous_)
        Screens::registerOpener(key_, std::move(previous_));
    else
        Screens::unregisterOpener(key_);
}

QStringList& Screens::standInsShown()
{
    static QStringList shown;
    return shown;
}

bool& Screens::modalStandIns()
{
    static bool modal = true;
    return modal;
}

namespace {
QPointer<QWidget>& lastBuiltStandIn()
{
    static QPointer<QWidget> last;
    return last;
}
} // namespace

QWidget* Screens::lastStandIn() { return lastBuiltStandIn(); }

QString knownScreenName(const QString& key)
{
    // The screens the counter and the hub open by name, as their users know
    // them; a screen or operation not listed keeps a plain name.
    static const QHash<QString, QString> names = [] {
        const std::pair<const char*, const char*> list[] = {
            {"TListaProdutosCaixa", "Lista de Produtos"},
            {"TBalcao.NotaVenda", "Nota de Venda"},
            {"TBalcao.PreviaClick", "Prévia da Venda"},
            {"TBalcao.ComoPagarClick", "Como Pagar"},
            {"TBalcao.ComoPagarPetrax", "Como Pagar"},
            {"TBalcao.UtilClick", "Utilitários do Caixa"},
            {"TBalcao.VerClienteClick", "Vida do Cliente com a Empresa"},
            {"TVidaCliente.VidaMostrar", "Vida do Cliente com a Empresa"},
            {"TBalcao.VendedorClick", "Definição do Vendedor"},
            {"TBalcao.LancarKit", "Montagem de Kit"},
            {"TKitTmpForm.MontarKit", "Montagem de Kit"},
            {"TBalcao.ExecutarPagamentoClick", "Pagamento"},
            {"TBalcao.SangriaTelaClick", "Sangria e Suprimento"},
            {"TBalcao.SangriaAcessoClick", "Sangria e Suprimento"},
            {"TBalcao.BtFuncoesImpressoraFiscalClick", "Funções da Impressora Fiscal"},
            {"TBalcao.BtPafClick", "Menu Fiscal"},
            {"TBalcao.ReceberSigaClick", "Recebimento"},
            {"TBalcao.VerificaPreVendaPendentes", "Pré-Vendas Pendentes"},
            {"TAutoria.MostraRivuna", "Intercâmbio de Dados"},
        };
        QHash<QString, QString> map;
        for (const auto& [k, v] : list)
            map.insert(QString::fromLatin1(k).toLower(), QString::fromUtf8(v));
        return map;
    }();
    const QString known = names.value(key.toLower());
    return known.isEmpty() ? QStringLiteral("Tela Solicitada") : known;
}

void Screens::open(const ScreenRequest& request)
{
    const auto it = openers().constFind(request.key.toLower());
    if (it != openers().cend()) {
        (*it)(request);
        return;
    }
    standInsShown() << request.key;
    if (!modalStandIns()) {
        delete lastBuiltStandIn();
        lastBuiltStandIn() = new TTelaIndisponivel(request, request.parent);
        return;
    }
    if (request.modeless) {
        auto* standIn = new TTelaIndisponivel(request, request.parent);
        standIn->setAttribute(Qt::WA_DeleteOnClose);
        standIn->setWindowModality(Qt::NonModal);
        standIn->show();
        standIn->raise();
        return;
    }
    TTelaIndisponivel standIn(request, request.parent);
    standIn.exec();
}

TTelaIndisponivel::TTelaIndisponivel(const ScreenRequest& request, QWidget* parent) : ui::Screen(parent)
{
    setObjectName(QStringLiteral("TelaIndisponivel"));
    // Named as the user knows it; a request without a caption names its screen.
    QString name = QString(request.caption).remove(QLatin1Char('&')).simplified();
    if (name.isEmpty())
        name = knownScreenName(request.key);
    setWindowTitle(name);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(name), this);
    text->setObjectName(QStringLiteral("LbIndisponivel"));
    text->setWordWrap(true);
    QFont f = text->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    text->setFont(f);
    layout->addWidget(text);
    auto* esc = new QPushButton(QStringLiteral("Esc"), this);
    esc->setObjectName(QStringLiteral("BtSaida"));
    layout->addWidget(esc, 0, Qt::AlignRight);
    connect(esc, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(esc);
    resize(420, 140);
}

} // namespace shell
