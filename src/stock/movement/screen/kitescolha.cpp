// The kit chooser, and the document screen's button that enters the kit
// chosen.
#include "stock/movement/screen/kitescolha.h"
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/internal.h"
#include "platform/ui/querygridmodel.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/clock.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock::internal {

// Lets the user pick a kit and enters its code in the document. KitClick opens the modal chooser;
// MontarKit loads the kits through listKits, and filtrar redraws the grid from that loaded list
// without going back to the database. Confirming a row checks the stock of the kit's components
// and leaves the code in the shared setting Produto, which the constructor empties first. KitClick
// reads that setting rather than the dialog's result, so an empty Produto means that nothing was
// chosen.
std::vector<KitListed> listKits(shell::HubContext& hub)
{
    std::vector<KitListed> kits;
    db::Query kit;
    if (!hub.sql().OpenQueryRetrying(kit, hub.ZivaraRede,
                                     u"select kitcodigo,descricao,codigoproduto,kitqtde,valor,empresa,tipopreco from kit "
                                     u"order by recno"_s,
                                     false))
        return kits;
    // The four prices of the kits' products, read once: (code, company) ->
    // prices.
    QHash<QString, std::array<double, 4>> prices;
    {
        // When this query fails the map stays empty and the kits are still listed; components
        // priced by type then add 0.
        db::Query product;
        if (hub.sql().OpenQueryRetrying(product, hub.ZivaraRede,
                                        u"select codigo,empresa,precovenda,precopromocao,precorevenda,precopromocaorevenda "
                                        u"from estoque where codigo in (select codigoproduto from kit)"_s,
                                        false))
            for (product.first(); !product.eof(); product.next()) {
                // The line break keeps the two parts apart, so code "A1" with company "2" does not
                // collide with "A" and "12". Both parts are trimmed and upper-cased, and the
                // lookup below must build its key the same way.
                const QString key = product.field(0).asString().trimmed().toUpper() + u'\n'
                    + product.field(1).asString().trimmed().toUpper();
                // The first row read for a code and company wins; later duplicates are ignored.
                if (!prices.contains(key))
                    prices.insert(key, {product.field(2).asFloat(), product.field(3).asFloat(),
                                        product.field(4).asFloat(), product.field(5).asFloat()});
            }
    }
    QMap<QString, size_t> at;
    for (kit.first(); !kit.eof(); kit.next()) {
        const QString code = kit.field(0).asString().trimmed();
        const QString priceType = kit.field(6).asString().trimmed();
        double price = 0;
        if (priceType.isEmpty()) {
            price = kit.field(4).asFloat();
        } else if (const int n = priceType.left(1).toInt(); n >= 1 && n <= 4) {
            // The first character of the type picks the price, counted from 1: "3" reads index 2,
            // precorevenda. Text that does not start with a digit converts to 0 and falls outside
            // the range, so the price stays 0.
            const QString key = kit.field(2).asString().trimmed().toUpper() + u'\n'
                + kit.field(5).asString().trimmed().toUpper();
            if (const auto found = prices.constFind(key); found != prices.constEnd())
                price = (*found)[size_t(n - 1)];
        }
        // A component with quantity 2 and a price of 12.50 adds 25.00 to its kit; a second one
        // with quantity 1 and 5.00 brings the kit to 30.00.
        const double value = kit.field(3).asFloat() * price;
        // The map holds positions in the vector, not pointers, because push_back may move the
        // elements. Rows of one kit need not be adjacent, and codes that differ in case remain
        // separate kits.
        if (auto found = at.constFind(code); found != at.constEnd()) {
            KitListed& listed = kits[*found];
            // The kit shows the first description that is not blank among its rows.
            if (listed.descricao.isEmpty())
                listed.descricao = kit.field(1).asString().trimmed();
            listed.valor += value;
        } else {
            // The size before push_back is the position the new kit is about to take, so this must
            // come first.
            at.insert(code, kits.size());
            kits.push_back({code, kit.field(1).asString().trimmed(), value});
        }
    }
    // Kits with equal descriptions keep the order in which they were first read. The comparison is
    // case-sensitive, so "Zebra" sorts before "abc".
    std::stable_sort(kits.begin(), kits.end(),
                     [](const KitListed& a, const KitListed& b) { return a.descricao < b.descricao; });
    return kits;
}

TKitTmpForm::TKitTmpForm(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"KitTmpForm"_s);
    setWindowTitle(u"Tabela de Kits"_s);
    // Enter has its own meaning here: eventFilter moves from the filter to the grid with it, and
    // from the grid confirms the kit.
    setEnterAsTab(false);
    // A code left by an earlier use would otherwise be taken by KitClick as a choice even after
    // the window is cancelled.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, QString());

    auto* box = new QVBoxLayout(this);
    auto* title = new QLabel(u"  Tabela de Kits"_s, this);
    title->setObjectName(u"PnTitulo"_s);
    const QColor back = ui::toQColor(hub_.panels().CorSolidaColor);
    const QColor fore = ui::toQColor(hub_.panels().CorSolidaFontColor);
    title->setStyleSheet(u"background:%1;color:%2;font-weight:bold;padding:4px"_s.arg(back.name(), fore.name()));
    box->addWidget(title);

    auto* filter = new QHBoxLayout;
    DescricaoProduto = new QLineEdit(this);
    DescricaoProduto->setObjectName(u"DescricaoProduto"_s);
    filter->addWidget(new QLabel(u"Filtrar Descrição"_s, this));
    filter->addWidget(DescricaoProduto, 1);
    box->addLayout(filter);

    DbgKit = new QTableWidget(0, 3, this);
    DbgKit->setObjectName(u"DbgKit"_s);
    DbgKit->setHorizontalHeaderLabels({u"Código do Kit"_s, u"Descrição"_s, u"Valor"_s});
    DbgKit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgKit->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgKit->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgKit->verticalHeader()->hide();
    DbgKit->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DbgKit->setColumnWidth(0, 110);
    DbgKit->setColumnWidth(2, 100);
    DbgKit->setMinimumSize(520, 300);
    box->addWidget(DbgKit, 1);

    auto* buttons = new QHBoxLayout;
    KitSiga = new QPushButton(u"Enter"_s, this);
    KitSiga->setObjectName(u"KitSiga"_s);
    FiltroOff = new QPushButton(u"&Filtro"_s, this);
    FiltroOff->setObjectName(u"FiltroOff"_s);
    FiltroOff->setToolTip(u"Selecionar Lançamentos"_s);
    SaidaKit = new QPushButton(u"Esc"_s, this);
    SaidaKit->setObjectName(u"SaidaKit"_s);
    const std::pair<QPushButton*, const char*> glyphs[] = {
        {FiltroOff, "bmp/filtroof.bmp"}, {KitSiga, "bmp/siga.bmp"}, {SaidaKit, "bmp/saida.bmp"}};
    for (const auto& [button, file] : glyphs) {
        const QString path = hub_.inProgramFolder(QLatin1String(file));
        if (QFile::exists(path))
            button->setIcon(QIcon(path));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // click one of them besides what eventFilter does.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Position 2 lies after the filter and confirm buttons, so the stretch pushes the exit button
    // to the right edge.
    buttons->insertStretch(2, 1);
    box->addLayout(buttons);
    setEscapeButton(SaidaKit);

    connect(KitSiga, &QPushButton::clicked, this, ui::guarded([this] { KitSigaClick(); }));
    connect(DbgKit, &QTableWidget::cellDoubleClicked, this, ui::guarded([this] { KitSigaClick(); }));
    connect(FiltroOff, &QPushButton::clicked, this, [this] { DescricaoProduto->setFocus(); });
    connect(SaidaKit, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires for the user's typing and not for setText, so the list is narrowed with
    // each edit made by hand.
    connect(DescricaoProduto, &QLineEdit::textEdited, this, [this](const QString& text) { filtrar(text); });
    DescricaoProduto->installEventFilter(this);
    DbgKit->installEventFilter(this);
}

// Loads, draws and then runs the window. The list must be in kits_ before filtrar is called, since
// filtrar reads nothing else. Focus goes to the grid, where the first row is already selected, so
// Enter confirms it at once.
int TKitTmpForm::MontarKit()
{
    hub_.panels().ShowStatusPanel(u"Montando Kit"_s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kits_ = listKits(hub_);
    QApplication::restoreOverrideCursor();
    hub_.panels().ShowStatusPanel(QString());
    filtrar(QString());
    DbgKit->setFocus();
    return exec();
}

void TKitTmpForm::filtrar(const QString& text)
{
    // Dropping the rows also deletes their items, which the table owns.
    DbgKit->setRowCount(0);
    for (const KitListed& k : kits_) {
        // "ki" finds "Kit Festa" but not "Meu Kit"; an empty text is the start of any description
        // and keeps the whole list.
        if (!k.descricao.startsWith(text, Qt::CaseInsensitive))
            continue;
        const int row = DbgKit->rowCount();
        DbgKit->insertRow(row);
        DbgKit->setItem(row, 0, new QTableWidgetItem(k.codigo));
        DbgKit->setItem(row, 1, new QTableWidgetItem(k.descricao));
        auto* value = new QTableWidgetItem(shell::FormatNumberText(k.valor, 2));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DbgKit->setItem(row, 2, value);
    }
    // KitSigaClick works on the current row, so the first match is made current whenever there is
    // one.
    if (DbgKit->rowCount() > 0)
        DbgKit->selectRow(0);
}

// Walks the kit's components in recno order and stops at the first that is missing or short, with
// one message for it. True means that KitSigaClick may close the window.
bool TKitTmpForm::componentsInStock(const QString& kit)
{
    // With negative stock allowed nothing is looked up, so unregistered components pass as well.
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::EstoqueNegativo))
        return true;
    const QString nickname = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario);
    const bool multiCompany = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    db::Query components;
    // A failed read of the components counts as a refusal, without a message from here, and the
    // window stays open.
    if (!hub_.sql().OpenQueryRetrying(components, hub_.ZivaraRede,
                                      u"select codigoproduto,empresa,kitqtde from kit where kitcodigo="_s + db::quote(kit)
                                          + u" order by recno"_s,
                                      false))
        return false;
    for (components.first(); !components.eof(); components.next()) {
        const QString product = components.field(0).asString().trimmed();
        const QString company = components.field(1).asString().trimmed();
        db::Query stock;
        hub_.sql().OpenQueryRetrying(stock, hub_.ZivaraRede,
                                     u"select saldo from estoque where codigo="_s + db::quote(product) + u" and empresa="_s
                                         + db::quote(company) + u" limit 1"_s,
                                     false);
        QString refusal;
        // A stock query that did not open is treated like a product not found; this test must
        // precede the balance test, which reads the row. Equal amounts pass: a need of 2 is met by
        // a balance of 2 and refused with 1.5.
        if (!stock.isOpen() || stock.isEmpty())
            refusal = multiCompany ? u" o código ["_s + product + u"] e Empresa ["_s + company
                                         + u"] não foi encontrado no arquivo de Estoque !!!  Verifique Por Favor."_s
                                   : u" o código ["_s + product
                                         + u"] não foi encontrado no arquivo de Estoque !!!  Verifique Por Favor."_s;
        else if (components.field(2).asFloat() > stock.field(0).asFloat())
            refusal = u" o saldo do produto ["_s + product + u"] está insuficiente !!!  Verifique Por Favor."_s;
        if (!refusal.isEmpty()) {
            ui::ShowMessageBox(nickname + refusal, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
            DbgKit->setFocus();
            return false;
        }
    }
    return true;
}

void TKitTmpForm::KitSigaClick()
{
    const int row = DbgKit->currentRow();
    // The current row is -1 when the filter leaves the grid empty.
    if (row < 0 || !DbgKit->item(row, 0))
        return;
    const QString code = DbgKit->item(row, 0)->text();
    if (!componentsInStock(code))
        return;
    // Produto must be set before the window closes, because KitClick reads it as soon as the modal
    // loop ends.
    shell::cfg::setText(hub_.settings, shell::cfg::Produto, code);
    accept();
}

bool TKitTmpForm::eventFilter(QObject* watched, QEvent* event)
{
    // Keys and mouse moves that reach this filter count as activity and put off the idle timer.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseMove)
        hub_.clock().restartIdleTimer();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == DescricaoProduto && enter) {
            DbgKit->setFocus();
            return true;
        }
        if (watched == DbgKit && enter) {
            // This call does not pass through the guarded connections, and an exception must not
            // escape into Qt's event delivery. Returning true afterwards keeps the key from being
            // handled a second time.
            ui::runGuarded([this] { KitSigaClick(); });
            return true;
        }
        if (watched == DbgKit && key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace stock::internal

// ------------------------------------------------------------------ the document screen's button

namespace stock::internal {

// Runs the chooser, then puts the code into a line of the document. The inner block destroys the
// chooser before the document is touched.
void TEstoqueSaida::KitClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TKitTmpForm chooser(hub_, this);
        // Override cursors stack in Qt, so this undoes the one set above before MontarKit sets and
        // restores its own.
        QApplication::restoreOverrideCursor();
        chooser.MontarKit();
    }
    const QString code = shell::cfg::text(hub_.settings, shell::cfg::Produto).trimmed();
    if (!code.isEmpty()) {
        // The kit's code typed as the code of the line being entered: the
        // module writes one line per component in its place.
        db::Query& d = module->Detalhe();
        // A line already being edited receives the code; otherwise a new one is started first.
        if (!editing(d)) {
            enterItems();
            IncluirClick();
        }
        // Asked again because starting the line may not have left the dataset in edit; the code is
        // then not written.
        if (editing(d))
            module->setFieldText(d, u"CODIGO"_s, code);
        itemModel->reload();
    }
    SaidaObjetosClick();
}

} // namespace stock::internal
