#include "shell/menu/screens.h"
#include "shell/menu/screenkeys.h"
#include <QHash>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// Being a function-local static, the map is built on the first call, so code that registers during
// static initialization in another source file still finds it constructed.
QHash<QString, Screens::Opener>& openers()
{
    static QHash<QString, Screens::Opener> map;
    return map;
}
} // namespace

// A second registration under the same key replaces the first. Keys differing only in case are one
// entry, since every lookup and change lower-cases the key.
void Screens::registerOpener(const QString& key, Opener opener) { openers().insert(key.toLower(), std::move(opener)); }

void Screens::unregisterOpener(const QString& key) { openers().remove(key.toLower()); }

bool Screens::has(const QString& key) { return openers().contains(key.toLower()); }

// Returned by value, so the result is a snapshot that later registrations do not alter;
// restoreRegistered() puts such a snapshot back and drops whatever was added since.
QHash<QString, Screens::Opener> Screens::registered() { return openers(); }

void Screens::restoreRegistered(const QHash<QString, Opener>& list) { openers() = list; }

Screens::Opener Screens::opener(const QString& key) { return openers().value(key.toLower()); }

bool Screens::openIfPublished(const ScreenRequest& request)
{
    // The opener is copied out of the registry, so the running function stays alive even if it
    // replaces or removes its own entry.
    const Opener run = opener(request.key);
    if (!run)
        return false;
    run(request);
    return true;
}

// previous_ is read in the initializer list, before the body overwrites the entry. When several
// objects cover one key they must be destroyed in reverse order, or an outer one's replacement
// would be put back over the restored entry.
ScopedOpener::ScopedOpener(const QString& key, Screens::Opener opener) : key_(key), previous_(Screens::opener(key))
{
    Screens::registerOpener(key, std::move(opener));
}

ScopedOpener::~ScopedOpener()
{
    // An empty function means that nothing was registered before, so the key is removed instead of
    // being left with an opener that cannot be called.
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
// A QPointer turns null when a parent destroys the widget, so the delete in open() does not hit a
// widget that is already gone.
QPointer<QWidget>& lastBuiltStandIn()
{
    static QPointer<QWidget> last;
    return last;
}
} // namespace

QWidget* Screens::lastStandIn() { return lastBuiltStandIn(); }

std::function<void(const ScreenRequest&)>& Screens::standInWatch()
{
    static std::function<void(const ScreenRequest&)> watch;
    return watch;
}

QString knownScreenName(const QString& key)
{
    // The screens the counter and the hub open by name, as their users know
    // them; a screen or operation not listed keeps a plain name.
    static const QHash<QString, QString> names = [] {
        const std::pair<QLatin1String, const char*> list[] = {
            {stock::screens::TListaProdutosCaixa, "Lista de Produtos"},
            {pos::screens::PreviaClick, "Prévia da Venda"},
            {pos::screens::ComoPagarClick, "Como Pagar"},
            {pos::screens::ComoPagarPetrax, "Como Pagar"},
            {pos::screens::VerClienteClick, "Vida do Cliente com a Empresa"},
            {finance::screens::VidaMostrar, "Vida do Cliente com a Empresa"},
            {pos::screens::VendedorClick, "Definição do Vendedor"},
            {pos::screens::LancarKit, "Montagem de Kit"},
            {stock::screens::MontarKit, "Montagem de Kit"},
            {pos::screens::ExecutarPagamentoClick, "Pagamento"},
            {pos::screens::SangriaTelaClick, "Sangria e Suprimento"},
            {pos::screens::SangriaAcessoClick, "Sangria e Suprimento"},
            {pos::screens::BtFuncoesImpressoraFiscalClick, "Funções da Impressora Fiscal"},
            {pos::screens::BtPafClick, "Menu Fiscal"},
            {pos::screens::VerificaPreVendaPendentes, "Pré-Vendas Pendentes"},
            {exchange::screens::MostraRivuna, "Intercâmbio de Dados"},
        };
        QHash<QString, QString> map;
        for (const auto& [k, v] : list)
            map.insert(QString(k).toLower(), QString::fromUtf8(v));
        return map;
    }();
    const QString known = names.value(key.toLower());
    if (!known.isEmpty())
        return known;
    // Otherwise the operation asked for, in words ("TCoisaNova.Abre" is
    // "Abre", "TPainelNovo" is "Painel Novo").
    QString operation = key.section(QLatin1Char('.'), -1);
    // The leading T is dropped only from a key without a dot and only before a capital:
    // "TPainelNovo" loses it, while "Total" keeps it.
    if (!key.contains(QLatin1Char('.')) && operation.size() > 1 && operation.at(0) == QLatin1Char('T') && operation.at(1).isUpper())
        operation.remove(0, 1);
    QString words;
    for (int i = 0; i < operation.size(); ++i) {
        const QChar c = operation.at(i);
        // A space goes only between a lower-case letter and a capital, so runs of capitals stay
        // together: "AbreSQL" becomes "Abre SQL".
        if (i > 0 && c.isUpper() && operation.at(i - 1).isLower())
            words += QLatin1Char(' ');
        words += c;
    }
    return words.isEmpty() ? QStringLiteral("sem nome") : words;
}

void Screens::open(const ScreenRequest& request)
{
    const auto it = openers().constFind(request.key.toLower());
    if (it != openers().cend()) {
        (*it)(request);
        return;
    }
    // The key is recorded before the watch is called, so a watch that reads the list already finds
    // this request in it.
    standInsShown() << request.key;
    if (standInWatch())
        standInWatch()(request);
    if (!modalStandIns()) {
        delete lastBuiltStandIn();
        lastBuiltStandIn() = new TTelaIndisponivel(request, request.parent);
        return;
    }
    if (request.modeless) {
        auto* standIn = new TTelaIndisponivel(request, request.parent);
        // No pointer to this dialog is kept after the function returns, so it has to delete itself
        // when closed.
        standIn->setAttribute(Qt::WA_DeleteOnClose);
        standIn->setWindowModality(Qt::NonModal);
        standIn->show();
        standIn->raise();
        return;
    }
    // exec() returns only when the dialog is closed, so the caller waits here and the dialog can
    // live on the stack.
    TTelaIndisponivel standIn(request, request.parent);
    standIn.exec();
}

TTelaIndisponivel::TTelaIndisponivel(const ScreenRequest& request, QWidget* parent) : ui::Screen(parent)
{
    setObjectName(QStringLiteral("TelaIndisponivel"));
    // Named by the control it was opened from (its caption, without the
    // accelerator mark), and by the screen that control asked for.
    const QString caption = QString(request.caption).remove(QLatin1Char('&')).simplified();
    const QString screen = knownScreenName(request.key);
    setWindowTitle(caption.isEmpty() ? screen : caption);
    auto* layout = new QVBoxLayout(this);
    // The short wording avoids naming the same thing twice. "Como &Pagar" for a screen known as
    // "Como Pagar" gets it; "&Sangria" for "Sangria e Suprimento" gets the long wording with both
    // names.
    const QString said = caption.isEmpty() || caption.compare(screen, Qt::CaseInsensitive) == 0
                             ? QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(screen)
                             : QStringLiteral("\"%1\" pede a tela \"%2\", que ainda não está disponível nesta versão do sistema.")
                                   .arg(caption, screen);
    auto* text = new QLabel(said + QStringLiteral(" Nada foi alterado."), this);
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
