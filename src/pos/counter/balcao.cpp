// The counter screen: its controls, creation and destruction.
#include "pos/counter/balcao.h"
#include "pos/api/salelines.h"
#include "pos/api/saleround.h"
#include "pos/common/counterhelpers.h"
#include "platform/ui/form.h"
#include "tef/tef_api.h"
#include "pos/devices/fiscalhooks.h"
#include "pos/api/itemfeatures.h"
#include "pos/devices/leitor.h"
#include "pos/counter/teclas.h"
#include "pos/presale/prevendapendente.h"
#include "pos/api/forecourt.h"
#include "fiscal/fiscal_api.h"
#include "platform/db/query.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QKeyEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// Builds the counter window, lends its controls to the counter's features, and takes everything
// down again in a fixed order. The constructor makes the controls first, then the data module and
// the features, and only then applies pictures and colours, because each stage looks up what
// earlier ones made. Features reach the screen by object name, by named layout places and by
// panels made for them. This pointer names the current counter: the constructor sets it, an
// accepted close or the destructor clears it, and it is null while no counter is open.
TBalcao* theCounter = nullptr;

// A title label of the header: white letters on the theme's blue.
QLabel* title(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = ui::label(parent, name, text);
    l->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 6px"_s);
    // On a narrow display the captions give up their margins first.
    l->setMinimumWidth(24);
    return l;
}

// Pairs with title() for the texts the program fills in. It is a label and not an edit, so nobody
// can type into it and the focus does not stop there.
QLabel* valueLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    QLabel* l = ui::label(parent, name, text);
    l->setStyleSheet(u"background:white;border:1px solid #8a9bb0;padding:2px 6px;font-weight:bold"_s);
    // A long name is cut at the field's end instead of widening the screen
    // past the display.
    l->setMinimumWidth(24);
    return l;
}

// The money and quantity columns of the sale grid in the program's formats.
class ItemFormats : public QStyledItemDelegate {
public:
    // The delegate needs the whole model because a cell's look depends on other fields of its row,
    // not just on the cell being drawn.
    ItemFormats(ui::QueryGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills in the text, the state and the palette; everything below overrides
        // that, so this call has to stay first.
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        auto cell = [&](const char* field) {
            // A field that the loaded query does not have reads as an empty text, so the look can
            // still be worked out without it.
            const int c = model_->columnOf(QLatin1String(field));
            return c < 0 ? QString() : model_->text(row, c);
        };
        // Rows are selected whole, so the selected state alone would match each cell of the row.
        // The focus state narrows it to the one current cell, and only while the grid has the
        // keyboard.
        const bool focusedCell = (option->state & QStyle::State_Selected) && (option->state & QStyle::State_HasFocus);
        // The four texts belong to the row, so within one row the arguments differ only in the
        // last one, at the focused cell.
        const CellLook look = itemCellLook(cell("IMPRIMIU"), cell("CHECADO"), cell("TIPOPRODUTO"), cell("TIPO"), focusedCell);
        option->palette.setColor(QPalette::Text, look.text);
        // Selected cells are drawn with this second colour. Setting both keeps the row's text
        // colour readable as a signal when the row is selected.
        option->palette.setColor(QPalette::HighlightedText, look.text);
        option->backgroundBrush = look.back;
        option->font.setBold(look.bold);
        option->font.setItalic(look.italic);
        option->font.setStrikeOut(look.strikeOut);
        // The field's name is taken from the header's user role, since the visible title can be
        // replaced through setColumn(). The comparisons below are case-sensitive and rely on
        // refreshGrid() having stored the name in upper case.
        const QString key = model_->headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
        static const QStringList money = {u"PRECOVENDA"_s, u"TOTAL"_s, u"VLDESCONTO"_s, u"VLACRESCIMO"_s};
        if (money.contains(key) || key == u"QTDE"_s || key == u"ALTURA"_s) {
            // The number is parsed back from the text about to be drawn and only that copy is
            // rewritten, so the model keeps its own text. Money gets two places, QTDE and ALTURA
            // the general format, and both are set to the right.
            const double v = shell::ParseFloatText(option->text);
            option->text = money.contains(key) ? shell::FormatNumberText(v, 2) : shell::FormatGeneral(v);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }

private:
    ui::QueryGridModel* model_;
};

// The sale grid: the editable item cells go through the counter's rules.
class ItemGridModel : public ui::QueryGridModel {
public:
    // The model belongs to the grid, which the counter's destructor deletes while the counter is
    // still whole, so the plain pointer stays valid as long as the model lives.
    ItemGridModel(TBalcao* counter, QObject* parent) : ui::QueryGridModel(parent), counter_(counter) {}
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Only these fields open an editor. They are matched against the header's user role, so a
        // new entry must be written in upper case, the way refreshGrid() stores the names.
        static const QStringList editable = {u"QTDE"_s, u"PRECOVENDA"_s, u"TOTAL"_s, u"UNIDADE"_s, u"DESCONTO"_s,
                                             u"ACRESCIMO"_s, u"VLACRESCIMO"_s, u"SITTRIB"_s};
        Qt::ItemFlags f = ui::QueryGridModel::flags(index);
        if (index.isValid() && editable.contains(headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only a finished edit of a real cell goes on to the counter; other roles and invalid
        // indexes are turned down here.
        if (role != Qt::EditRole || !index.isValid())
            return false;
        const QString field = headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
        const int row = index.row();
        // Field, row and text are copied out because the index may no longer hold when the queued
        // call runs. The counter is the call's context object, so Qt drops the call if the counter
        // is deleted first.
        const QString text = value.toString();
        // Later: the grid is reloaded by the post, which the editor's commit
        // must not see half-way.
        QMetaObject::invokeMethod(
            counter_, [c = counter_, row, field, text] { ui::runGuarded([&] { c->editCell(row, field, text); }); },
            Qt::QueuedConnection);
        // True means that the edit was handed on, not that the counter accepted it. No change is
        // signalled here, so the cell shows its old text until the model is loaded again.
        return true;
    }

private:
    TBalcao* counter_;
};

} // namespace

// Holds the state that outlives a counter window, such as the mode of service, the quantity of the
// next item and the company to restore. It is made on the first call and shared by successive
// counters, so a value left by one is still there for the next until something sets it again.
CounterModule& counterModule()
{
    static CounterModule module;
    return module;
}

// The clock is returned by reference, so assigning to the result puts another source of time in
// place for all later callers.
std::function<QTime()>& workstationClock()
{
    static std::function<QTime()> clock = [] { return QTime::currentTime(); };
    return clock;
}

QString postingPendingMarkPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/vendapendente.txt"_s); }
// The destructor removes this file, but only in cashier mode, with the data module present and no
// coupon open.
QString openCouponMarkerPath(const shell::HubContext& hub) { return hub.inProgramFolder(u"txt/cupom.txt"_s); }

// Callers must be ready for null. That is the answer from the moment a close is accepted, although
// the window itself is deleted a little later.
TBalcao* Balcao() { return theCounter; }

const CounterSettings& counterSettings()
{
    // With no counter open the callers get default settings and need no test for null. With one
    // open the reference points into that counter, so it must not be kept beyond the counter's
    // life.
    static const CounterSettings defaults;
    return theCounter ? theCounter->settings() : defaults;
}

QDate serverDate(const shell::HubContext& hub)
{
    // A setting that is empty or holds only spaces counts as missing, and the workstation's own
    // date is used in its place.
    const QString text = shell::cfg::text(hub.settings, shell::cfg::DataDisplay).trimmed();
    return text.isEmpty() ? QDate::currentDate() : shell::ParseDateText(text);
}

// Reuses the open counter if there is one, so a second call changes the mode of the existing
// window and does not make another. An empty caption leaves the window title as it is.
void openCounter(shell::HubContext& hub, const QString& mode, const QString& title, const QString& caption,
                 QWidget* parent)
{
    TBalcao* counter = theCounter ? theCounter : new TBalcao(hub, parent);
    if (!caption.isEmpty())
        counter->setWindowTitle(caption);
    // A mode that is not taken up deletes the counter, even one that was open before this call.
    // Its destructor clears the global pointer, so the next call starts with a new window.
    if (!counter->FormaAtende(mode, title))
        delete counter;
    else
        counter->activateWindow();
}

// ============================================================ creation

TBalcao::TBalcao(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    // Set before anything else, so that code run during the construction already finds this
    // counter through Balcao() and counterSettings().
    theCounter = this;
    setObjectName(u"Balcao"_s);
    setWindowTitle(u" Rezoru ro Zoved + Petrax"_s);
    // Enter has to stay a key of its own here: code 13 is what hands a typed code over, as
    // enterCode() shows, so it must not just move the focus.
    setEnterAsTab(false);
    buildScreen();

    // 1. 2. The status text; the thread barcode reader is not started here.
    shell::cfg::setText(hub_.settings, shell::cfg::SistemaStatus, QString());

    // 3. The data module. A creation that fails is remembered: the opening
    // then fails with a message instead of running without its data.
    try {
        caixaDb_ = std::make_unique<TCaixaDb>(hub_, this);
    } catch (const std::exception&) {
        // A null data module is the lasting sign of the failure. The destructor, CloseArquivos()
        // and refreshGrid() test for it, while accessors such as saleItems() use it directly and
        // need a counter whose data was created.
        caixaDb_.reset();
    }

    wireItemEvents();
    features_ = installCounterFeatures(*this);
    // Comes after the features because buildScreen() makes neither of the two labels searched for.
    // featureWidgetsMade() repeats the search for labels that appear later.
    findDiscountLabels();
    installFiscalHooks(*this);
    wireDevices(*this);
    installKeys();

    // 4. 5.
    hub_.panels().TipoVideo(this);
    // Remembered for the destructor, which writes it back over whatever default company was set
    // while the counter was open.
    counterModule().EmpresaAnterior = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);

    // 6. The logo by the width of the screen.
    const int width = screen() ? screen()->geometry().width() : 1024;
    // The limit of 1024 is inclusive: a screen 1024 wide gets the small logo, stretched to its
    // label, and one 1280 wide gets the large logo at its own size. No known screen counts as
    // 1024.
    const QString logoFile = width <= 1024 ? u"bmp/verticalpeq.bmp"_s : u"bmp/lgreg.bmp"_s;
    // Set even when the file does not exist, so the property tells which logo was chosen and not
    // that one is shown.
    Logo->setProperty("logoFile", logoFile);
    Logo->setScaledContents(width <= 1024);
    if (QFile::exists(hub_.inProgramFolder(logoFile)))
        Logo->setPixmap(QPixmap(hub_.inProgramFolder(logoFile)));

    // 7. The clock at once.
    showCounterClock(hub_, *DataNow, *HoraNow, true);

    // 8. 9. The pictures of the buttons (a missing file leaves the button
    // without one).
    const struct {
        const char* file;
        // Object names separated by commas, without spaces. The split below does not trim, so a
        // space would become part of the name and the control would not be found.
        const char* controls;
    } glyphs[] = {{"impfiscal.bmp", "BtPaf"},
                  {"modulo.bmp", "Kit,Sintegra60"},
                  {"fatura.bmp", "BtCaixaNotaFiscal"},
                  {"captura.bmp", "BtCapturarOrdemServico,BtCapturarPrePedido"},
                  {"siga.bmp", "ReceberSiga,ExecutarPagamentoNormal,BtEmitirOrcamento"},
                  {"print.bmp", "BtCaixaPapeImpressao"},
                  {"excluir.bmp", "BtCaixaExcluirVenda,Excluir"},
                  {"saida.bmp", "SaidaGeral"},
                  {"barra.bmp", "BtSerie"},
                  {"vidro.bmp", "BtVidro"},
                  {"desconto.bmp", "Desconto,DescontoItemImp,DescontoEspecial,DescontoEspecialCaixa"},
                  {"setup.bmp", "BtCaixaReimprimirVenda"},
                  {"util.bmp", "Util"},
                  {"converte.bmp", "BtCaixaTroca"},
                  {"help.bmp", "MouseHelp"},
                  {"cancelar.bmp", "Estorno"},
                  {"pagar.bmp", "ComoPagar"},
                  {"maquina.bmp", "Calcular,Maquina"}};
    for (const auto& g : glyphs) {
        const QString file = hub_.inProgramFolder(u"bmp/"_s + QLatin1String(g.file));
        if (!QFile::exists(file))
            continue;
        // One icon serves all controls of the entry. The setter below captures it by value,
        // because a setter for a control not yet made runs long after this loop has ended.
        const QIcon icon{QPixmap(file)};
        for (const QString& name : QString::fromLatin1(g.controls).split(QLatin1Char(',')))
            onFeatureWidget(name, u"icon"_s, [icon](QWidget& w) {
                // A widget of this name that is no push button is left as it is.
                if (auto* b = qobject_cast<QPushButton*>(&w))
                    b->setIcon(icon);
            });
    }

    // 10. The currency symbol in the captions.
    const QString currency = shell::cfg::text(hub_.settings, shell::cfg::GlobalMoeda);
    // This replaces the whole caption made in buildHeader(), so the ampersand has to be repeated
    // or Alt+U would stop leading to the price list.
    LbUsar->setText(u"&Usar "_s + currency);

    // 11. The title labels in the theme's colours.
    const QColor back = ui::toQColor(hub_.panels().CorSolidaColor);
    const QColor fore = ui::toQColor(hub_.panels().CorSolidaFontColor);
    QList<QLabel*> titles{LbOperador, DataNow, HoraNow, LbVendedor, LbCaixa, LbCliente, LbUsar, LbItens, LbCodFab, LbProduto,
                          LbQtde, QtdeDisplay, TipoAtendimento};
    // The captions of the features' panels.
    for (const char* name : {"PnLbRecebimento", "LbValorRecebimento", "LbFormaRecebimento", "LbFinalidadeRecebimento",
                             "LbRelatorio", "LbRelatorioEmpresa", "LbEmpresaExpedicao"})
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            titles.append(l);
    // The colours are appended to each label's own style sheet. The later declaration wins, so the
    // background and text colour change while padding and font stay. The leading semicolon is
    // needed because the sheets end without one.
    for (QLabel* l : titles)
        l->setStyleSheet(l->styleSheet() + u";background:%1;color:%2"_s.arg(back.name(), fore.name()));
}

void TBalcao::findDiscountLabels()
{
    // Emptied first so that the search can be repeated without listing a label twice. Labels that
    // do not exist at the moment are left out.
    discountLabels_.clear();
    for (const QString& name : {u"DescontoConcedido"_s, u"DescontoBalcaoConcedido"_s})
        if (auto* shown = findChild<QLabel*>(name))
            discountLabels_.emplace_back(shown);
}

void TBalcao::onFeatureWidget(const QString& name, const QString& what, std::function<void(QWidget&)> set)
{
    // A widget that exists is set at once and nothing is stored. Otherwise the setter waits until
    // featureWidgetsMade() finds the widget.
    if (QWidget* w = findChild<QWidget*>(name)) {
        set(*w);
        return;
    }
    const QString key = name + u'/' + what;
    // One setter is kept for each widget and purpose, and the newest wins. A second icon for
    // BtVidro replaces the waiting entry "BtVidro/icon", while a setter for that button with
    // another purpose has another key and stays.
    std::erase_if(pendingWidgetSets_, [&key](const auto& pending) { return pending.first == key; });
    pendingWidgetSets_.emplace_back(key, std::move(set));
}

void TBalcao::featureWidgetsMade()
{
    findDiscountLabels();
    // A label made after the discount was last shown has missed that text, so it is written again
    // to the labels just found.
    if (!shownDiscount_.isEmpty())
        for (QLabel* shown : discountLabels_)
            if (shown)
                shown->setText(shownDiscount_);
    std::vector<std::pair<QString, std::function<void(QWidget&)>>> pending;
    // The list is emptied into a local one before the loop. Entries whose widget is still missing
    // are appended to the member again, and a setter may itself call onFeatureWidget(); both would
    // upset a loop over the member.
    pending.swap(pendingWidgetSets_);
    for (auto& [key, set] : pending) {
        // The widget's name is what stands before the first slash of the key, so an object name
        // containing a slash would not be found here.
        if (QWidget* w = findChild<QWidget*>(key.section(u'/', 0, 0)))
            set(*w);
        else
            pendingWidgetSets_.emplace_back(key, std::move(set));
    }
    // The focus colours, when the screen took them already.
    if (DEntrada->property("zivaraFocusColours").toBool())
        applyInputConventions();
}

void TBalcao::buildScreen()
{
    using namespace ui::layout;
    PnVenda = ui::panel(this, u"PnVenda"_s);
    PnVenda->setStyleSheet(u"QFrame#PnVenda{background:#dfe7f1}"_s);
    // The whole sale area is built inside this hidden panel and appears only when showSaleArea()
    // is called.
    PnVenda->hide();
    Column{Margins{}, PnVenda}.attachTo(this);

    buildHeader();
    buildBanner();
    // The part methods have to run before the layout below, which arranges the controls they
    // create. This one returns its container because the column is not kept in a member.
    QWidget* entryColumn = buildEntryColumn();
    buildItemsArea();
    buildKeyBar();
    Column{Margins{4, 4, 4, 4}, Spacing{4},
           PnCabecalho,
           Row{with(PnProduto).stretch(1), TotalDisplay},
           Item(Row{entryColumn, with(PnMix).stretch(1)}).stretch(1),
           PnTipoAtendimento}
        .attachTo(PnVenda);

    // These panels are children of the window and not of PnVenda. They belong to no layout of the
    // sale area and float over it.
    buildPopUps();
    buildTimers();
}

// The header band: the mode of service at the left, who, when and where
// beside it, the salesperson, the customer and the price in use below.
void TBalcao::buildHeader()
{
    PnCabecalho = ui::panel(PnVenda, u"PnCabecalho"_s);
    TipoAtendimento = ui::label(PnCabecalho, u"TipoAtendimento"_s, QString());
    TipoAtendimento->setAlignment(Qt::AlignCenter);
    TipoAtendimento->setStyleSheet(u"background:#1f4e8c;color:white;font-size:20px;font-weight:bold;padding:4px"_s);
    TipoAtendimento->setMinimumWidth(180);
    LbOperador = title(PnCabecalho, u"LbOperador"_s, u"Usuário"_s);
    NomeUsuario = valueLabel(PnCabecalho, u"NomeUsuario"_s);
    LbDatax = title(PnCabecalho, u"LbDatax"_s, u"Data"_s);
    DataNow = valueLabel(PnCabecalho, u"DataNow"_s);
    LbHorax = title(PnCabecalho, u"LbHorax"_s, u"Hora"_s);
    HoraNow = valueLabel(PnCabecalho, u"HoraNow"_s);
    // A click on the date or the time opens the calendar.
    for (QLabel* l : {DataNow, HoraNow})
        l->setCursor(Qt::PointingHandCursor);
    LbCaixa = title(PnCabecalho, u"LbCaixa"_s, u"Cx"_s);
    NumCaixa = valueLabel(PnCabecalho, u"NumCaixa"_s);
    LbVendedor = title(PnCabecalho, u"LbVendedor"_s, u"F8 =Vendedor"_s);
    NomeVendedor = valueLabel(PnCabecalho, u"NomeVendedor"_s);
    LbCliente = title(PnCabecalho, u"LbCliente"_s, u"F3 = Cliente"_s);
    NomeCliente = valueLabel(PnCabecalho, u"NomeCliente"_s);
    LbUsar = title(PnCabecalho, u"LbUsar"_s, u"&Usar "_s);
    LbTipoPreco = ui::label(PnCabecalho, u"LbTipoPreco"_s, QString());
    CbTipoPreco = ui::combo(PnCabecalho, u"CbTipoPreco"_s);
    // Alt+U chooses the price; the label shows its letter underlined.
    LbUsar->setBuddy(CbTipoPreco);
    // It has its cell in the grid below, but a hidden widget takes no room there until it is
    // shown.
    PnCarga = ui::label(PnCabecalho, u"PnCarga"_s, QString());
    PnCarga->hide();

    using namespace ui::layout;
    // Columns 2 and 5 take the spare width, which goes to the names of the user, the salesperson
    // and the customer. The mode label covers column 0 in both rows, so the second row begins with
    // an empty cell; without it LbVendedor would land in column 0.
    Grid{Margins{}, Spacing{4, 3}, ColumnStretch{2, 2}, ColumnStretch{5, 2},
         with(TipoAtendimento).span(1, 2), LbOperador, NomeUsuario, LbDatax, DataNow, LbHorax, HoraNow, LbCaixa,
         NumCaixa, PnCarga, br,
         Space{}, LbVendedor, with(NomeVendedor).span(2), LbCliente, with(NomeCliente).span(2), LbUsar, CbTipoPreco}
        .attachTo(PnCabecalho);
}

// The product banner and the sale's total.
void TBalcao::buildBanner()
{
    PnProduto = ui::label(PnVenda, u"PnProduto"_s, QString());
    PnProduto->setStyleSheet(u"background:#0b2545;color:#f5d547;font-size:22px;font-weight:bold;padding:6px"_s);
    TotalDisplay = ui::label(PnVenda, u"TotalDisplay"_s, u"0,00"_s);
    TotalDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TotalDisplay->setMinimumWidth(260);
    TotalDisplay->setStyleSheet(u"background:black;color:#37e24d;font-size:30px;font-weight:bold;padding:4px 10px"_s);
}

// The entry column at the left: the code, the quantity (or the nozzle's
// litres and money), the sale's facts, the picture and the feature buttons.
QWidget* TBalcao::buildEntryColumn()
{
    using namespace ui::layout;
    PnCodigo = ui::panel(PnVenda, u"PnCodigo"_s);
    LbProduto = title(PnCodigo, u"LbProduto"_s, u"F2 = Produto"_s);
    // The field for product codes. Its Enter ends in DEntradaKeyPress(), and enterCode() takes the
    // same path for codes that come from elsewhere in the program.
    DEntrada = ui::edit(PnCodigo, u"DEntrada"_s);
    DEntrada->setStyleSheet(u"font-size:18px;padding:4px"_s);
    Column{Margins{}, LbProduto, DEntrada}.attachTo(PnCodigo);

    Esq2 = ui::panel(PnVenda, u"Esq2"_s);
    PnCaixa = ui::panel(Esq2, u"PnCaixa"_s);
    // Without focus of its own, a click on the button leaves the cursor in the field where the
    // operator was typing. The buttons of the key bar are made the same way.
    DescontoItemImp = ui::button(PnCaixa, u"DescontoItemImp"_s, u"F10 Desconto"_s, Qt::NoFocus);
    LbQtde = title(PnCaixa, u"LbQtde"_s, u"Qtde"_s);
    QtdeDisplay = valueLabel(PnCaixa, u"QtdeDisplay"_s, u"1"_s);
    Row{Margins{}, DescontoItemImp, LbQtde, with(QtdeDisplay).stretch(1)}.attachTo(PnCaixa);
    // The forecourt's nozzle, litres and amount fields go above the quantity.
    Column{Margins{}, place(u"nozzleFields"_s), PnCaixa}.attachTo(Esq2);

    LbItens = title(PnVenda, u"LbItens"_s, u"Itens"_s);
    TotalItens = valueLabel(PnVenda, u"TotalItens"_s, u"0"_s);
    LbCodFab = title(PnVenda, u"LbCodFab"_s, u"Cód Fáb."_s);
    PnCod = valueLabel(PnVenda, u"PnCod"_s);
    PnSaldo = valueLabel(PnVenda, u"PnSaldo"_s, u"Saldo = 0,00"_s);
    PnSaldo->hide();

    PnFigura = ui::panel(PnVenda, u"PnFigura"_s);
    Figura = ui::label(PnFigura, u"Figura"_s, QString());
    Figura->setAlignment(Qt::AlignCenter);
    Figura->setMinimumSize(220, 160);
    Figura->setStyleSheet(u"background:white;border:1px solid #8a9bb0"_s);
    ImLogo = ui::label(PnFigura, u"ImLogo"_s, QString());
    ImLogo->hide();
    // Unlike ImLogo, this label is not put into the panel's layout below. The constructor chooses
    // its picture by the width of the screen.
    Logo = ui::label(PnFigura, u"Logo"_s, QString());
    Logo->hide();
    Column{Margins{}, with(Figura).stretch(1), ImLogo}.attachTo(PnFigura);

    PnNumeroVenda = valueLabel(PnVenda, u"PnNumeroVenda"_s);

    auto* column = new QWidget(PnVenda);
    // A fixed width keeps long texts from pushing the column into the grid. All further width goes
    // to PnMix, which buildScreen() gives the stretch.
    column->setFixedWidth(280);
    // The named places start as empty layouts and take no height until a feature adds a widget
    // through placeInLayout(). Their order here is the order on the screen, whichever feature
    // comes first.
    Column{PnCodigo,
           Esq2,
           Grid{LbItens, TotalItens, br, LbCodFab, PnCod},
           PnSaldo,
           with(PnFigura).stretch(1),
           place(u"dispatchCompany"_s),
           place(u"glass"_s),
           place(u"serviceOrders"_s),
           place(u"preOrders"_s),
           place(u"featureButtons"_s),
           PnNumeroVenda}
        .attachTo(column);
    return column;
}

// The items at the right: the sale grid (with the scale's weight above it)
// or, at a forecourt, the nozzles and their sales.
void TBalcao::buildItemsArea()
{
    using namespace ui::layout;
    PnMix = ui::panel(PnVenda, u"PnMix"_s);
    PnProdutos = ui::panel(PnMix, u"PnProdutos"_s);
    DbgVenda = new QTableView(PnProdutos);
    DbgVenda->setObjectName(u"DbgVenda"_s);
    gridModel_ = new ItemGridModel(this, DbgVenda);
    DbgVenda->setModel(gridModel_);
    // A view does not take ownership of its delegate or its model, so both get the grid as parent
    // and are deleted with it.
    DbgVenda->setItemDelegate(new ItemFormats(gridModel_, DbgVenda));
    DbgVenda->verticalHeader()->hide();
    DbgVenda->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgVenda->horizontalHeader()->setStretchLastSection(true);
    Column{Margins{}, place(u"overSaleGrid"_s), with(DbgVenda).stretch(1)}.attachTo(PnProdutos);
    // The forecourt's nozzles and their sales go below, in the grid's stead.
    Column{Margins{}, with(PnProdutos).stretch(1), Item(place(u"nozzleScreen"_s)).stretch(1)}.attachTo(PnMix);
}

// The function-key bar.
void TBalcao::buildKeyBar()
{
    PnTipoAtendimento = ui::panel(PnVenda, u"PnTipoAtendimento"_s);
    PnTipoAtendimento->setStyleSheet(u"QFrame#PnTipoAtendimento{background:#1f4e8c}"_s);
    ImBotao = ui::label(PnTipoAtendimento, u"ImBotao"_s, QString());
    ImBotao->hide();
    struct Key {
        // The address of the member that will hold the button. The loop below creates the button
        // and stores it there, so one row in the table is all that a new key needs besides its
        // member.
        QPushButton** target;
        const char* name;
        // Read as UTF-8 because captions such as "F6 Cálculo" have accents; the object names are
        // plain ASCII.
        const char* caption;
    };
    const Key bar[] = {{&MouseHelp, "MouseHelp", "F1 Help"},
                       {&Excluir, "Excluir", "F4 Excluir"},
                       {&BtImprime, "BtImprime", "F5 Imprimir"},
                       {&ComoPagar, "ComoPagar", "F5 Pagamento"},
                       {&Calcular, "Calcular", "F6 Cálculo"},
                       {&BtCaixaCapturarOrcamento, "BtCaixaCapturarOrcamento", "F7 Cap Orçamento"},
                       {&CapturarCaixa, "CapturarCaixa", "F9 Capturar Caixa"},
                       {&CapturarBalcao, "CapturarBalcao", "F9 Capturar Balcão"},
                       {&Desconto, "Desconto", "F10 Desconto"},
                       {&Check, "Check", "F10 Check Produto"},
                       {&Util, "Util", "F11 Util"},
                       {&BtPaf, "BtPaf", "F12 Menu Fiscal"},
                       {&Kit, "Kit", "&Kit"},
                       {&BtCaixaTroca, "BtCaixaTroca", "&Troca"},
                       {&SaidaGeral, "SaidaGeral", "Esc"}};
    auto* keys = ui::layout::Row{ui::layout::Margins{3, 3, 3, 3}, ui::layout::Spacing{2}}.create();
    for (const Key& k : bar) {
        *k.target = ui::button(PnTipoAtendimento, QString::fromLatin1(k.name), QString::fromUtf8(k.caption), Qt::NoFocus);
        (*k.target)->setMinimumHeight(34);
        // The bar fits the display's width: the keys give up their margins
        // before the bar runs past the edge.
        (*k.target)->setMinimumWidth(36);
        (*k.target)->setStyleSheet(u"font-size:11px;padding:0 1px"_s);
        keys->addWidget(*k.target);
    }
    PnTipoAtendimento->setLayout(keys);
    // Each of the three buttons hidden here shares its function key with one left visible:
    // BtImprime has F5 like ComoPagar, Check has F10 like Desconto, and CapturarCaixa has F9 like
    // CapturarBalcao.
    BtImprime->hide();
    Check->hide();
    CapturarCaixa->hide();
    setEscapeButton(SaidaGeral);
    // Goes through close() and not straight to deletion, so that closeEvent() can carry out the
    // leaving steps and may refuse.
    connect(SaidaGeral, &QPushButton::clicked, this, ui::guarded([this] { close(); }));
    // The mode is asked first: in BALCAO mode the preview opens whichever system is active. Only
    // in the other modes does Petrax get a payment screen of its own, and the rest share the last
    // one. The choice is made at the click, because the mode can change after the button is built.
    connect(ComoPagar, &QPushButton::clicked, this, ui::guarded([this] {
                standIn(counterModule().ModoAtendimento == u"BALCAO"_s ? u"TBalcao.PreviaClick"_s
                        : shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s ? u"TBalcao.ComoPagarPetrax"_s
                                                                         : u"TBalcao.ComoPagarClick"_s);
            }));
}

// The pop-up panels, hidden until the features that show them, and the
// controls of theirs that the opening sets.
void TBalcao::buildPopUps()
{
    using namespace ui::layout;
    PnDesconto = popUp(u"PnDesconto"_s, u"Desconto / Acréscimo por ítem"_s);
    PnCodigoFabrica = popUp(u"PnCodigoFabrica"_s, u"Código de Fábrica"_s);

    // The other panels.
    AcrescimoP = ui::edit(PnDesconto, u"AcrescimoP"_s);
    AcrescimoR = ui::edit(PnDesconto, u"AcrescimoR"_s);
    AcrescimoTotal = ui::edit(PnDesconto, u"AcrescimoTotal"_s);
    DbDescontoUnitario = ui::edit(PnDesconto, u"DbDescontoUnitario"_s);
    DbCodigo = ui::edit(PnDesconto, u"DbCodigo"_s);
    DbProduto = ui::edit(PnDesconto, u"DbProduto"_s);
    DbQuantidade = ui::edit(PnDesconto, u"DbQuantidade"_s);
    DbValorTotal = ui::edit(PnDesconto, u"DbValorTotal"_s);
    DescontoP = ui::edit(PnDesconto, u"DescontoP"_s);
    DescontoR = ui::edit(PnDesconto, u"DescontoR"_s);
    const auto caption = [this](const char* text) { return new QLabel(QString::fromUtf8(text), PnDesconto); };
    // popUp() gave the panel a vertical layout that already holds the title, so the fields are
    // added beneath it. The cast depends on popUp() keeping that kind of layout.
    qobject_cast<QVBoxLayout*>(PnDesconto->layout())
        ->addLayout(Grid{caption("F2 Código"), DbCodigo, br,
                         caption("Produto"), DbProduto, br,
                         caption("Quantidade"), DbQuantidade, br,
                         caption("Preço Unitário"), DbDescontoUnitario, br,
                         caption("Valor Total"), DbValorTotal, br,
                         caption("Desconto %"), DescontoP, br,
                         caption("Desconto R$"), DescontoR, br,
                         caption("Acréscimo %"), AcrescimoP, br,
                         caption("Acréscimo R$"), AcrescimoR, br,
                         caption(" Acréscimo Total "), AcrescimoTotal}
                        .create());
    for (QLineEdit* e : {DbValorTotal, DbQuantidade})
        e->setReadOnly(true);
    EdCodigoFabrica = ui::edit(PnCodigoFabrica, u"EdCodigoFabrica"_s);
    SigaCodigoFabrica = ui::button(PnCodigoFabrica, u"SigaCodigoFabrica"_s, u"Enter"_s, Qt::NoFocus);
    qobject_cast<QVBoxLayout*>(PnCodigoFabrica->layout())->addWidget(EdCodigoFabrica);
    qobject_cast<QVBoxLayout*>(PnCodigoFabrica->layout())->addWidget(SigaCodigoFabrica);
    PnDesconto->hide();
}

void TBalcao::buildTimers()
{
    Relogio = new QTimer(this);
    Relogio->setObjectName(u"Relogio"_s);
    // The first tick comes only after a full minute, which is why the constructor shows the clock
    // once by itself.
    Relogio->setInterval(60000);
    connect(Relogio, &QTimer::timeout, this, ui::guarded([this] { showCounterClock(hub_, *DataNow, *HoraNow, true); }));
    Relogio->start();
}

QBoxLayout* TBalcao::place(const QString& name)
{
    // The layout is made without a parent, so the caller has to put it into another layout, which
    // then owns it; the map only finds it by name. Names must be unique, since a second place of
    // the same name would take the first one's entry.
    auto* l = new QVBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    places_.insert(name, l);
    return l;
}

namespace {

// A panel over the counter: light, within a blue border of two pixels. It
// paints its whole rectangle itself, so showing it draws only the panel and
// not the counter beneath it as well.
class LoosePanel : public QFrame {
public:
    explicit LoosePanel(QWidget* parent) : QFrame(parent)
    {
        // QFrame never draws this frame, because paintEvent() does not call it. The width of 2
        // still keeps the panel's contents off the border painted there, so it must match the
        // inset of the inner rectangle.
        setFrameShape(QFrame::Box);
        setLineWidth(2);
        // Promises Qt that paintEvent() covers each pixel, so nothing beneath is drawn first. If
        // part of the rectangle were left out, old screen contents would remain there.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The border is what remains of the blue after the second fill: in a panel of 200 by 100
        // the light area is 196 by 96.
        p.fillRect(rect(), QColor(0x1f, 0x4e, 0x8c));
        p.fillRect(rect().adjusted(2, 2, -2, -2), QColor(0xee, 0xf2, 0xf7));
    }
};

} // namespace

QFrame* TBalcao::popUp(const QString& name, const QString& titleText)
{
    QFrame* panel = new LoosePanel(this);
    panel->setObjectName(name);
    QPalette colours = panel->palette();
    // The same light colour that paintEvent() uses, so that child controls taking their background
    // from the palette blend in with the panel.
    colours.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf7));
    panel->setPalette(colours);
    auto* l = new QVBoxLayout(panel);
    QLabel* t = title(panel, name + u"Titulo"_s, titleText);
    l->addWidget(t);
    panel->hide();
    return panel;
}

// ============================================================ destruction

TBalcao::~TBalcao()
{
    // 1.
    shell::cfg::setText(hub_.settings, shell::cfg::SistemaAtivo, QString());

    // 2. The open-coupon marker goes only when no coupon is open: a close
    // that bypassed the leaving questions leaves the coupon to the next
    // opening, which cancels it.
    if (caixaDb_ && counterModule().ModoAtendimento == u"CAIXA"_s) {
        // The flag alone does not decide. When it is off, the work table is asked too, and a
        // single printed line of the cashier or returned kind is enough to count the coupon as
        // open and keep the marker.
        bool couponOpen = CupomAberto;
        if (!couponOpen) {
            db::Query printed(&hub_.ZivaraLocal);
            couponOpen = printed.open(u"select recno from itbalcao where "_s + linePrintIs(LinePrint::Printed) + u" and ("_s
                                      + lineKindIn({LineKind::Cashier, LineKind::Returned}) + u") limit 1"_s)
                         && !printed.isEmpty();
        }
        if (!couponOpen)
            QFile::remove(openCouponMarkerPath(hub_));
    }

    // 3. 4.
    if (caixaDb_)
        hub_.sql().ExecLocalSqlQuietly(u"update cfbalcao set desconto=0"_s);
    // The datasets are closed before the work table is emptied further down.
    CloseArquivos();
    // Stopped early, so that no further tick writes to the date and time labels while the counter
    // is taken down.
    Relogio->stop();

    // 5. The mouse pointer again.
    unsetCursor();

    // 6. The company of the creation back.
    shell::cfg::setText(hub_.settings, shell::cfg::EmpresaPadrao, counterModule().EmpresaAnterior);

    // 7. The TEF leftovers, unless a card still waits on its manager's answer.
    tef::RemoveDialLeftovers(hub_);

    // 9. 10. Every row of the sale in progress goes, and its totals with it.
    if (caixaDb_) {
        hub_.sql().ClearWorkTable(u"ItBalcao"_s, u"loc"_s);
        forgetSessionSale();
    }
    // Closed a second time because the steps in between may have opened a dataset again, and the
    // data module goes right after this.
    CloseArquivos();
    caixaDb_.reset();
    // A new counter may already have registered itself while this one waited for its deferred
    // deletion. Its pointer must not be cleared.
    if (theCounter == this)
        theCounter = nullptr;

    // The features, then the window's controls, go while the counter is
    // still whole: the event filters and handlers of its panels reach it as
    // the panels close, which a half-destroyed window no longer allows.
    features_.clear();
    // Deleting one control may take others of the list with it. The guarded pointers then turn
    // null, and deleting null does nothing, so no control is deleted twice.
    std::vector<QPointer<QWidget>> controls;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls.emplace_back(child);
    for (const QPointer<QWidget>& child : controls)
        delete child.data();
}

void TBalcao::CloseArquivos()
{
    if (!caixaDb_)
        return;
    for (const char* name : {"EstoqueImagem", "CfBalcao", "Cliente", "Contador", "Dolar", "Empresa", "Estoque",
                             "FormaPag", "Grupo", "Kit", "Unidade", "Transito", "ItTrans", "Tributo", "RecPag",
                             "SubGrupo", "Serie", "ItBalcao", "VendaX", "VendaDetX", "Vendedor"}) {
        db::Query& q = caixaDb_->dataset(QString::fromLatin1(name));
        // A record still being edited or inserted is given up, not posted. Whatever has to be kept
        // must be posted before this method is called.
        if (q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert)
            q.cancel();
        q.close();
    }
}

// ============================================================ leaving

void TBalcao::closeEvent(QCloseEvent* event)
{
    // A close after a failure skips the leaving steps and cannot be refused; an ordinary one has
    // to get through FecharArquivos() first.
    if (!closingAfterFailure_) {
        // FormClose: a normal end of the counter.
        shell::cfg::setText(hub_.settings, shell::cfg::DesligadoAnormal, u"N"_s);
        // Turns true only if FecharArquivos() runs to its end. When that is cut short, the flag
        // stays false, the close is refused and the counter remains open.
        bool left = false;
        ui::runGuarded([&] {
            FecharArquivos(u"?"_s);
            left = true;
        });
        if (!left) {
            event->ignore();
            return;
        }
    } else {
        shell::cfg::setText(hub_.settings, shell::cfg::DesligadoAnormal, u"N"_s);
    }
    event->accept();
    // Closed, it is no longer the counter: a counter opened before its
    // deletion runs is a new one, not this one being deleted.
    if (theCounter == this)
        theCounter = nullptr;
    // Deletion is deferred because this event handler is still running on the object.
    deleteLater();
}

void TBalcao::FecharArquivos(const QString& question) { leaveCounter(*this, question); }

void TBalcao::SomePanel()
{
    // Brings the screen back to plain entry: the field is enabled again and the panels over the
    // sale are hidden. The payment panels are looked up by name, and one that was never made is
    // passed over.
    DEntrada->setEnabled(true);
    PnDesconto->hide();
    // The payment's panels, which the utilities leave shown.
    hidePanel(u"PnPrevia"_s);
    hidePanel(u"PnForma"_s);
    hideFeaturePanels();
}

void TBalcao::hideFeaturePanels()
{
    // Covers only panels made by makePanel(). One from makeLoosePanel() is not in this list and
    // stays as it is.
    for (const QPointer<QFrame>& p : featurePanels_)
        if (p)
            p->hide();
}

// ============================================================ CounterContext

db::Query& TBalcao::saleItems() { return caixaDb_->ItBalcao; }
db::Query& TBalcao::saleHeader() { return caixaDb_->CfBalcao; }
QString TBalcao::entryText() const { return DEntrada->text(); }
void TBalcao::setEntryText(const QString& text) { DEntrada->setText(text); }
void TBalcao::focusEntry()
{
    // With Petrax active the focus belongs in the nozzle field instead of the code field. If the
    // chosen field is missing or disabled, the focus stays where it was.
    const bool fuel = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
    QWidget* entry = fuel ? nozzleField_.data() : DEntrada;
    if (entry && entry->isEnabled())
        entry->setFocus();
}

void TBalcao::enterCode(const QString& code)
{
    DEntrada->setText(code);
    // 13 is the value typedKeyCode() gives for Enter, so the code goes through the same handling
    // as one typed by hand.
    int key = 13;
    DEntradaKeyPress(DEntrada, key);
}

QString TBalcao::quantityText() const { return QtdeDisplay->text(); }
void TBalcao::setQuantityText(const QString& text) { QtdeDisplay->setText(text); }

QFrame* TBalcao::makePanel(const QString& name, const QString& titleText)
{
    // Differs from makeLoosePanel() only in listing the panel, which lets hideFeaturePanels() and
    // SomePanel() close it together with the others.
    QFrame* panel = popUp(name, titleText);
    featurePanels_.emplace_back(panel);
    return panel;
}

void TBalcao::showPanel(QFrame& panel)
{
    // The size has to be settled before the panel can be centred on it: a panel 400 wide in a
    // counter 1024 wide starts at 312. Raising it comes last and puts it above the other children
    // of the window.
    panel.adjustSize();
    panel.move((width() - panel.width()) / 2, (height() - panel.height()) / 2);
    panel.show();
    panel.raise();
}

void TBalcao::hidePanel(const QString& name)
{
    if (auto* panel = findChild<QFrame*>(name))
        panel->hide();
}

// Null when no button has that name, so the result has to be tested before use.
QAbstractButton* TBalcao::counterButton(const QString& name) const { return findChild<QAbstractButton*>(name); }
QString TBalcao::serviceMode() const { return counterModule().ModoAtendimento; }
QString TBalcao::customerName() const { return NomeCliente->text(); }
QString TBalcao::sellerName() const { return NomeVendedor->text(); }
QString TBalcao::priceChoice() const { return CbTipoPreco->currentText(); }

CounterFeature* TBalcao::feature(const QString& name) const
{
    // Null when no feature of that name is installed. The counter keeps ownership, so the pointer
    // must not be used once the counter has gone.
    for (const InstalledFeature& f : features_)
        if (f.name == name)
            return f.feature.get();
    return nullptr;
}

bool TBalcao::entryEnabled() const { return DEntrada->isEnabled(); }

void TBalcao::enterCodeFrom(QObject& field, const QString& code)
{
    // Works like enterCode(), except that the key handler is told which field the code came from.
    DEntrada->setText(code);
    int key = 13;
    DEntradaKeyPress(&field, key);
}

// Kept in the shared module and not in this window, so closing the counter does not by itself
// reset it.
double TBalcao::nextItemQuantity() const { return counterModule().QuantidadeProximoItem; }
void TBalcao::setNextItemQuantity(double quantity) { counterModule().QuantidadeProximoItem = quantity; }
db::Query& TBalcao::saleSerials() { return caixaDb_->SerialTmp; }

void TBalcao::selectSaleRow(int row)
{
    if (DbgVenda->model())
        DbgVenda->selectRow(row);
}

void TBalcao::focusSaleGrid() { DbgVenda->setFocus(); }
QString TBalcao::productLine() const { return PnProduto->text(); }
void TBalcao::showProductLine(const QString& text) { PnProduto->setText(text); }
void TBalcao::setSellerName(const QString& name) { NomeVendedor->setText(name); }

void TBalcao::leaveItemEdit()
{
    // Does nothing unless the item panel is on the screen, so callers need not check that first.
    if (PnDesconto->isVisible())
        DescontoSaidaClick(false);
}

db::Query& TBalcao::workDataset(const QString& name) { return caixaDb_->dataset(name); }
void TBalcao::takeHeaderAmount(const QString& field, const QString& text) { caixaDb_->PagamentoVindoBalcao(field, text); }
int TBalcao::priceListIndex() const { return CbTipoPreco->currentIndex(); }
void TBalcao::setSaleGridUpdates(bool on) { DbgVenda->setUpdatesEnabled(on); }

void TBalcao::placeInLayout(const QString& place, QWidget& widget)
{
    // A name for which place() made no layout is ignored, and the widget is then not arranged by
    // the counter.
    if (QBoxLayout* l = places_.value(place))
        l->addWidget(&widget);
}

void TBalcao::setEntryEnabled(bool on) { DEntrada->setEnabled(on); }
QString TBalcao::operatorName() const { return NomeUsuario->text(); }

void TBalcao::showCurrentItem(const QString& description, const QString& manufacturerCode)
{
    PnProduto->setText(description);
    showCode(manufacturerCode, 18);
    // Blanked and not set to zero; itemCountText() returns an empty text until showItemCount()
    // writes a count again.
    TotalItens->clear();
}

void TBalcao::askManufacturerCode()
{
    // Emptied at each opening, so that a code left from the last time cannot be sent again by a
    // bare Enter.
    EdCodigoFabrica->clear();
    PnCodigoFabrica->move((width() - PnCodigoFabrica->width()) / 2, (height() - PnCodigoFabrica->height()) / 2);
    PnCodigoFabrica->show();
    EdCodigoFabrica->setFocus();
}
QFrame* TBalcao::makeLoosePanel(const QString& name, const QString& titleText) { return popUp(name, titleText); }
QString TBalcao::clockText() const { return HoraNow->text(); }
void TBalcao::showSaleArea() { PnVenda->show(); }
bool TBalcao::nozzleScreenShown() const
{
    // A counter without the forecourt feature has no nozzle screen, which counts as not shown.
    const Forecourt* forecourt = forecourtOf(*this);
    return forecourt && forecourt->nozzleScreenShown();
}

void TBalcao::setPaperTypes(const QString& cashierPaper, const QString& counterPaper)
{
    settings_.caixapapel = cashierPaper;
    settings_.balcaopapel = counterPaper;
}

void TBalcao::setCustomerName(const QString& name) { NomeCliente->setText(name); }

void TBalcao::reloadSale()
{
    // Ordering by recno gives the lines a fixed sequence, which the row numbers of editCell() and
    // selectSaleRow() depend on. The query is reopened before the grid is filled from it, and the
    // total is worked out last.
    hub_.sql().OpenQueryRetrying(caixaDb_->ItBalcao, hub_.ZivaraLocal, u"select * from itbalcao order by recno"_s, true);
    refreshGrid();
    SomaTotal();
}

// The total, the item count and the sale number are read back from their labels, so callers get
// the formatted text on the screen and not a number.
QString TBalcao::displayedTotal() const { return TotalDisplay->text(); }
QString TBalcao::itemCountText() const { return TotalItens->text(); }
QString TBalcao::shownSaleNumber() const { return PnNumeroVenda->text(); }
void TBalcao::setSaleGridEnabled(bool on) { DbgVenda->setEnabled(on); }
QWidget& TBalcao::saleGridView() { return *DbgVenda; }
void TBalcao::showTotal(const QString& text) { TotalDisplay->setText(text); }
void TBalcao::showSaleNumber(const QString& number) { PnNumeroVenda->setText(number); }
void TBalcao::showItemCount(const QString& text) { TotalItens->setText(text); }

// ============================================================ CounterView

void TBalcao::TotalSerial()
{
    // Without the serial feature there are no counts to refresh, and the call does nothing.
    if (auto* serials = featureAs<SerialEntry>(*this, kSerialFeature))
        serials->refreshCounts();
}

QString TBalcao::tillNumber() const { return NumCaixa->text(); }
QString TBalcao::modeTitle() const { return TipoAtendimento->text(); }
bool TBalcao::previewPanelVisible() const
{
    // True only if the panel can be seen: one that was never made, or whose window is hidden,
    // counts as not visible.
    const auto* preview = findChild<QFrame*>(u"PnPrevia"_s);
    return preview && preview->isVisible();
}

void TBalcao::showBalance(const QString& text) { PnSaldo->setText(text); }

void TBalcao::showPlainPicture(const QPixmap& picture)
{
    ImLogo->hide();
    // A null picture empties the label. Any other is fitted with its proportions kept: in a label
    // of 220 by 160, a picture of 440 by 160 becomes 220 by 80. It is scaled once for the present
    // size and does not follow a later change of the label.
    Figura->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(Figura->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Figura->show();
}

// ============================================================ helpers

QString TBalcao::nick(const QString& text) const { return pos::internal::nick(hub_, text); }
// A setting of spaces only counts as no fiscal printer.
bool TBalcao::hasFiscalPrinter() const { return !shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).trimmed().isEmpty(); }
bool TBalcao::cashierMode() const { return counterModule().ModoAtendimento == u"CAIXA"_s; }

void TBalcao::standIn(const QString& key)
{
    // The screen is opened by its key with the counter as parent. Being modeless, it leaves the
    // counter usable beside it.
    shell::ScreenRequest request{hub_, key, {}, this};
    request.modeless = true;
    shell::Screens::open(request);
}

void TBalcao::setColumn(const QString& field, bool shown, const QString& titleText)
{
    // The column settings live in dynamic properties of the window, so they survive each reload of
    // the grid. The upper-case key makes "Qtde" and "QTDE" the same column, stored as "col_QTDE".
    // An empty title keeps the earlier one, and the grid shows the change only after
    // refreshGrid().
    const QString key = field.toUpper();
    setProperty(("col_" + key).toUtf8().constData(), shown);
    if (!titleText.isEmpty())
        setProperty(("title_" + key).toUtf8().constData(), titleText);
}

bool TBalcao::columnShown(const QString& field) const
{
    // A property never set reads as false, so a column stays hidden until setColumn() has asked
    // for it.
    return property(("col_" + field.toUpper()).toUtf8().constData()).toBool();
}

QString TBalcao::columnTitle(const QString& field) const
{
    return property(("title_" + field.toUpper()).toUtf8().constData()).toString();
}

bool TBalcao::columnMarked(const QString& field) const
{
    // The mark is not stored apart: the dark green of the header is itself the record. A field
    // that is not in the grid counts as unmarked.
    const int c = gridModel_->columnOf(field);
    return c >= 0 && gridModel_->headerData(c, Qt::Horizontal, Qt::BackgroundRole).value<QColor>() == QColor(Qt::darkGreen);
}

void TBalcao::refreshGrid()
{
    if (!caixaDb_)
        return;
    db::Query& items = caixaDb_->ItBalcao;
    const int current = items.recNo();
    // A line still being typed is left alone; loading now would read through the same dataset. The
    // grid then keeps its present rows until the next call after the edit has ended.
    if (items.state() == db::DatasetState::Edit || items.state() == db::DatasetState::Insert)
        return;
    gridModel_->load(items);
    // Loading may move the dataset, so the line that was current before is made current again. A
    // position of 1 or less needs no move.
    if (current > 1)
        items.moveTo(current);
    // The titles changed are announced once: each announcement relays the
    // header out.
    std::vector<ui::QueryGridModel::HeaderValue> titles;
    for (int c = 0; c < gridModel_->columnCount(); ++c) {
        const QString field = gridModel_->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        // A column without a field name yet is known by its displayed title. Its upper-case form
        // finds the settings made by setColumn().
        const QString name = field.isEmpty() ? gridModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()
                                             : field;
        const QString key = name.toUpper();
        DbgVenda->setColumnHidden(c, !columnShown(key));
        const QString title = columnTitle(key);
        if (!title.isEmpty() && gridModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() != title)
            titles.push_back({c, Qt::DisplayRole, title});
        // Stores the upper-case name where ItemFormats and ItemGridModel look for it. Without this
        // a column named "qtde" would be neither formatted nor editable.
        if (field != key)
            titles.push_back({c, Qt::UserRole, key});
    }
    gridModel_->setHeaderValues(titles);
    // The grid's order of the columns.
    static const char* const order[] = {"EMPRESABAIXA", "CODIGO", "DESCRICAO", "UNIDADE", "SITTRIB", "PRECOVENDA",
                                        "VLDESCONTO", "VLACRESCIMO", "QTDE", "ALTURA", "TOTAL"};
    int visual = 0;
    for (const char* name : order) {
        const int c = gridModel_->columnOf(QLatin1String(name));
        if (c < 0)
            continue;
        // The current visual position is asked anew each time, because each move shifts the
        // others. A missing field uses up no position: without UNIDADE, SITTRIB moves from place 4
        // to place 3. Columns not listed end up behind these.
        DbgVenda->horizontalHeader()->moveSection(DbgVenda->horizontalHeader()->visualIndex(c), visual++);
    }
}

QString nick(const CounterSetup& counter, const QString& text) { return nick(counter.hub(), text); }

QString percentText(const CounterSetup& counter, double value)
{
    // The number of decimals comes from the program's settings and not from the caller, so
    // percentages look alike wherever this is used.
    return shell::FormatNumberText(value, decimals(counter.hub()));
}

void refuse(const CounterSetup& counter, const QString& text, QWidget* focus, const QString& caption, const QString& kind)
{
    // The message comes first, then the focus returns to the field to be corrected. The abort has
    // to stay last, since it ends the action in progress and nothing placed after it would run.
    ui::ShowMessageBox(nick(counter, text), caption, kind, 0, ui::clRed);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    ui::quietAbort();
}

QString comboText(CounterPanels& counter, const QString& name)
{
    // An empty text can mean that no such list exists or that nothing is chosen in it; the caller
    // cannot tell the two apart.
    auto* combo = counter.counterWindow().findChild<QComboBox*>(name);
    return combo ? combo->currentText() : QString();
}

} // namespace pos::internal

int pos::typedKeyCode(const QKeyEvent& key)
{
    // Return and the keypad's Enter both give 13. Other keys give the first character of their
    // text, so "a" gives 97, and keys without text, such as F1 or Shift, give 0.
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    default: return key.text().isEmpty() ? 0 : key.text().at(0).unicode();
    }
}

namespace pos {

// Lets code outside the internal namespace reach the open counter through its interface alone.
// Null when no counter is open.
CounterContext* activeCounter() { return internal::Balcao(); }

} // namespace pos
