// The hub's price choice and the small helpers the sale screens call
// around a sale: a customer's price code, the card-fee gross-up, the dollar
// conversion, the product confirmation and the visible-company filter.
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/routines/conversions.h"
#include "shell/hub/prices.h"
#include "shell/hub/dazivid.h"
#include "shell/components/sortgrid.h"
#include "shell/menu/screens.h"
#include "shell/cfg.h"
#include "shell/menu/screenkeys.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

namespace {

// Hands the key presses of the price grid to the hub's handler.
class PriceGridKeys : public QObject {
public:
    PriceGridKeys(Prices* hub, QObject* parent) : QObject(parent), hub_(hub) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        bool used = false;
        ui::runGuarded([&] { used = hub_->DbgPrecoKeyPress(static_cast<QKeyEvent*>(event)); });
        return used;
    }

private:
    Prices* hub_;
};

constexpr int kPriceColumn = 2;

} // namespace

Prices::Prices(TFormDazivid& hub) : hub_(hub) {}
Prices::~Prices() = default;

void Prices::build()
{
    PnPreco = hub_.newPanel("PnPreco");
    auto* v = new QVBoxLayout(PnPreco);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    auto* title = new QFrame(PnPreco);
    title->setObjectName(QStringLiteral("PnTituloPreco"));
    title->setAutoFillBackground(true);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(4, 2, 4, 2);
    TituloPreco = new QLabel(QStringLiteral("                   Escolha o Preço"), title);
    TituloPreco->setObjectName(QStringLiteral("TituloPreco"));
    QFont bold = TituloPreco->font();
    bold.setBold(true);
    TituloPreco->setFont(bold);
    QPalette tp = TituloPreco->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    TituloPreco->setPalette(tp);
    SaidaPreco = new QPushButton(QStringLiteral("Esc"), title);
    SaidaPreco->setObjectName(QStringLiteral("SaidaPreco"));
    SaidaPreco->setAutoDefault(false);
    SaidaPreco->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(TituloPreco, 1);
    titleRow->addWidget(SaidaPreco);
    v->addWidget(title);

    DbgPreco = new TSortGrid(PnPreco);
    DbgPreco->setObjectName(QStringLiteral("DbgPreco"));
    DbgPreco->SetColCount(3);
    DbgPreco->SetRowCount(5);
    DbgPreco->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgPreco->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgPreco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgPreco->setTabKeyNavigation(false);
    DbgPreco->SortOnClick = true;
    DbgPreco->CaseSensitive = false;
    DbgPreco->SetAlignmentHorz(TSortGrid::taCenter);
    DbgPreco->SetAlignmentVert(TSortGrid::taMiddle);
    DbgPreco->ProportionalScrollBars = true;
    QFont fixed(QStringLiteral("Fixedsys"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    DbgPreco->setFont(fixed);
    DbgPreco->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DbgPreco->verticalHeader()->setDefaultSectionSize(22);
    DbgPreco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DbgPreco->installEventFilter(new PriceGridKeys(this, DbgPreco));
    v->addWidget(DbgPreco);

    QObject::connect(SaidaPreco, &QPushButton::clicked, &hub_, ui::guarded([this] {
                PnPreco->hide();
                hub_.closeHubWindow();
            }));
}

QString Prices::formatPrice(double value) const
{
    return FormatNumberText(TruncateToDecimals(value), MoneyDecimals());
}

void Prices::ChoosePrice(db::Query& product, const QString& priceCode)
{
    DbgPreco->SetRowCount(5);
    for (int row = 1; row <= 4; ++row)
        DbgPreco->SetCells(kPriceColumn, row, QStringLiteral("0"));

    auto price = [&](const char* field) { return ParseFloatText(product.fieldByName(QLatin1String(field)).asString()); };
    const double sale = price("PrecoVenda");
    const double promotion = price("PrecoPromocao");
    const double resale = price("PrecoRevenda");
    const double resalePromotion = price("PrecoPromocaoRevenda");

    // Nothing to choose: the sale price.
    if (promotion + resale + resalePromotion == 0) {
        cfg::set(hub_.settings, cfg::PrecoEscolhido, formatPrice(sale));
        hub_.closeHubWindow();
        return;
    }

    // A fixed price list. A code outside the four lists gives the sale
    // price, never the price chosen for an earlier product.
    const qint64 code = ParseIntegerText(priceCode);
    if (code != 0) {
        const double prices[] = {sale, promotion, resale, resalePromotion};
        cfg::set(hub_.settings, cfg::PrecoEscolhido, formatPrice(code >= 1 && code <= 4 ? prices[code - 1] : sale));
        hub_.closeHubWindow();
        return;
    }

    // The grid of the prices the customer may have.
    auto* titlePanel = TituloPreco->parentWidget();
    QPalette tp = titlePanel->palette();
    tp.setColor(QPalette::Window, ui::toQColor(hub_.panels().CorSolidaColor));
    titlePanel->setPalette(tp);
    DbgPreco->setColumnWidth(0, 50);
    DbgPreco->setColumnWidth(1, 150);
    DbgPreco->setColumnWidth(2, 100);
    DbgPreco->SetCells(0, 0, QStringLiteral("Tipo"));
    DbgPreco->SetCells(1, 0, QStringLiteral("Nome"));
    DbgPreco->SetCells(2, 0, QStringLiteral("Preço"));

    struct Choice {
        QString name;
        double value;
    };
    std::vector<Choice> choices;
    const bool all = priceCode == QLatin1String("0");
    if ((priceCode.contains(QLatin1Char('1')) || all) && sale > 0)
        choices.push_back({cfg::get(hub_.settings, cfg::NomePrecoVenda), sale});
    const bool others = priceCode.contains(QLatin1Char('2')) || all;
    if (others && promotion > 0)
        choices.push_back({cfg::get(hub_.settings, cfg::NomePrecoPromocao), promotion});
    if (others && resale > 0)
        choices.push_back({cfg::get(hub_.settings, cfg::NomePrecoRevenda), resale});
    if (others && resalePromotion > 0)
        choices.push_back({cfg::get(hub_.settings, cfg::NomePrecoPromocaoRevenda), resalePromotion});

    for (size_t i = 0; i < choices.size(); ++i) {
        const int row = int(i) + 1;
        DbgPreco->SetCells(0, row, QString::number(row));
        DbgPreco->SetCells(1, row, choices[i].name);
        DbgPreco->SetCells(2, row, formatPrice(choices[i].value).rightJustified(10, QLatin1Char(' ')));
    }
    DbgPreco->SetRowCount(int(choices.size()) + 1);

    if (choices.size() <= 1) {
        // One price or none: nothing to choose; the caller still gets a
        // price of this product.
        cfg::set(hub_.settings, cfg::PrecoEscolhido, formatPrice(choices.empty() ? sale : choices.front().value));
        hub_.closeHubWindow();
        return;
    }

    DbgPreco->SetCurrentCell(0, 1);
    const int gridHeight = DbgPreco->horizontalHeader()->sizeHint().height()
        + DbgPreco->verticalHeader()->defaultSectionSize() * int(choices.size()) + 6;
    DbgPreco->setFixedSize(50 + 150 + 100 + 4, gridHeight);
    const QSize size = PnPreco->sizeHint();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QTimer::singleShot(0, DbgPreco, [this] { DbgPreco->setFocus(); });
    hub_.showPanelWindow(PnPreco, QString(), false, size.width(), size.height(), area.x() + (area.width() - size.width()) / 2,
                    area.y() + (area.height() - size.height()) / 2, true, true);
    PnPreco->hide();
}

void Prices::takeGridPrice(int row)
{
    const QString text = DbgPreco->Cells(kPriceColumn, row);
    if (row < 1 || ParseFloatText(text) == 0) {
        ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + QStringLiteral(" Valor escolhido não é válido !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clBlack);
        DbgPreco->setFocus();
        return;
    }
    cfg::set(hub_.settings, cfg::PrecoEscolhido, text);
    PnPreco->hide();
    hub_.closeHubWindow();
}

bool Prices::DbgPrecoKeyPress(QKeyEvent* event)
{
    hub_.restartIdleTimer();
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        takeGridPrice(DbgPreco->Row());
        return true;
    }
    if (key == Qt::Key_Escape) {
        cfg::set(hub_.settings, cfg::PrecoEscolhido, DbgPreco->Cells(kPriceColumn, 1));
        PnPreco->hide();
        hub_.closeHubWindow();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    if (text >= QLatin1String("1") && text <= QLatin1String("4")) {
        takeGridPrice(text.toInt());
        return true;
    }
    const QString wanted = text.toUpper();
    for (int row = DbgPreco->FixedRows(); row < DbgPreco->RowCount(); ++row)
        if (DbgPreco->Cells(0, row).startsWith(wanted)) {
            DbgPreco->SetCurrentCell(std::max(0, DbgPreco->Col()), row);
            break;
        }
    return true;
}

double Prices::AddAdministrationFee(const QString& paymentForm, const QString& database, double price)
{
    // Without a payment form there is no fee (the look-up would read the
    // first form's fee).
    if (paymentForm.trimmed().isEmpty())
        return price;
    db::Connection& connection = database.trimmed().toLower() == QLatin1String("rede") ? hub_.ZivaraRede : hub_.ZivaraLocal;
    const double fee = ParseFloatText(hub_.LookupFieldValue(QStringLiteral("FormaPag"), connection, QStringLiteral("Descricao"),
                                                       paymentForm, QStringLiteral("Administracao")));
    // A fee of 100 % or more has no gross price.
    if (fee > 0 && fee < 100)
        return price * 100 / (100 - fee);
    return price;
}

double Prices::ConvertToDollars(double amount, const QDate& date)
{
    if (hub_.IsNetworkTableEmpty(QStringLiteral("dolar"), QStringLiteral("*"), QString()))
        return 0;
    db::Query rate;
    const QString sql = QStringLiteral("select * from dolar where Data<=") + db::sqlDate(date)
        + QStringLiteral(" order by data desc limit 0,1");
    if (!hub_.OpenQueryRetrying(rate, hub_.ZivaraRede, sql, false) || rate.isEmpty())
        return 0;
    const double value = rate.fieldByName(QStringLiteral("Valor")).asFloat();
    return value > 0 ? amount / value : 0;
}

void Prices::GetClientPriceList(const QString& customer, QString& priceCode)
{
    priceCode.clear();
    if (hub_.LocateRow(hub_.sql().QueryBusca, QStringLiteral("cliente"), QStringLiteral("fantasia"), customer))
        priceCode = hub_.sql().QueryBusca.fieldByName(QStringLiteral("Preco")).asString();
}

int Prices::ConfirmProduct(const QString& code, const QString& name, const QString& supplierCode,
                                 const QString& price, const QString& company)
{
    const QStringList shown{company, QLatin1Char(' ') + name, QLatin1Char(' ') + code,
                            supplierCode.isEmpty() ? QString() : QLatin1Char(' ') + supplierCode,
                            QStringLiteral(" R$ ") + price};
    QString answer;
    ui::runGuarded([&] { Screens::openIfPublished(ScreenRequest{hub_, pos::screens::TConfirmaProduto, shown, nullptr, &answer}); });
    return answer == QLatin1String("1") ? 1 : 0;
}

void Prices::FiltrarEmpresa(const db::Query& dataset, bool& accept)
{
    accept = EmpresaVisivel.contains(dataset.fieldByName(QStringLiteral("Empresa")).asString());
}

void Prices::FilterVisibleCompanies(db::Query& dataset)
{
    dataset.events.filterRecord = [this](const db::Query& q) {
        bool accept = false;
        FiltrarEmpresa(q, accept);
        return accept;
    };
    dataset.setFiltered(true);
}

} // namespace shell
