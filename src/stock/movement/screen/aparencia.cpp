// The document screen's looks and what follows it around: button pictures
// from the program folder, the colours and captions of the editions and
// modules, the title of the printed notes, the small fonts of narrow
// displays, the electronic-invoice mark of the list, the reload on
// activation and repaint, and the pop-up panels dragged by the mouse.
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/hub/panels.h"
#include "stock/movement/screen/estoquesaida.h"
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock::internal {

namespace {

// The pictures of the buttons and images, by file in the program's "bmp"
// folder.
const std::pair<const char*, const char*> kPictures[] = {
    {"verticalpeq.bmp", "ImZivara"},
    {"f3dbedit.bmp", "Captura1 Captura2"},
    {"durediv.bmp", "Durediv"},
    {"etiqueta.bmp", "BtEtiqueta"},
    {"distribuir.bmp", "RatiarDesconto"},
    {"cancelar.bmp", "CancelaFiltro Cancelar"},
    {"nfe.bmp", "BtNfe"},
    {"del.bmp", "LimpaCampos Limpar"},
    {"calculo.bmp", "CalcularPreco"},
    {"alterar.bmp", "ButEditarFinanceiro BtEditar"},
    {"recibo.bmp", "BtRecibo"},
    {"clipot.bmp", "BtClientePotencial"},
    {"setup.bmp", "DefineImpressora"},
    {"estoque.bmp", "BtMenuEstoque"},
    {"saida.bmp", "SaidaGeral FaturamentoSaida SaidaCancelamentoNota SaidaImprimir SaidaObjetos SaidaConverter "
                  "SaidaFrete SaidaErrata TransfereSaida SaidaEscolherPreco SerieSair ValidadeSair"},
    {"modulo.bmp", "Kit BtSerieSugestao"},
    {"cancela.bmp", "BtCancelaVenda"},
    {"fornec.bmp", "VerFornecedor"},
    {"movimento.bmp", "VerProdutos"},
    {"cliente.bmp", "BtMenuCliente"},
    {"pagar.bmp", "ImagemPagamentoFrete ComoPagar"},
    {"converte.bmp", "ImagemTransfere ImagemConverter Transfere Converter"},
    {"arquivar.bmp", "Historico"},
    {"ativar.bmp", "Ativo"},
    {"barra.bmp", "BtSerie"},
    {"clone.bmp", "BtClonar"},
    {"filtrar.bmp", "FiltroSiga"},
    {"filtroon.bmp", "FiltroOn"},
    {"filtroof.bmp", "FiltroOff"},
    {"help.bmp", "Help"},
    {"data.bmp", "BtValidade"},
    {"print.bmp", "Print"},
    {"preview.bmp", "SigaImprimir PreviewGeral"},
    {"incluir.bmp", "Incluir SerieIncluir ValidadeIncluir"},
    {"gravar.bmp", "Gravar SerieSalvar ValidadeSalvar"},
    {"excluir.bmp", "Excluir SerieExcluir ValidadeExcluir"},
    {"busca.bmp", "ValidadeBusca"},
    {"siga.bmp", "TransfereSiga SigaCancelamentoNota FaturamentoSiga SigaFrete SigaConverter SigaGeraBarra SigaErrata"},
    {"maquina.bmp", "Calcular"},
    {"data22.bmp", "ImData Image2 Image3 Image8 Image9"},
};

// The in-house edition's kind captions.
const std::pair<Kind, const char*> kInHouseKinds[] = {
    {Kind::OS, "Aluguel"},
    {Kind::Pedido, "Desenvolvimento"},
    {Kind::PrePedido, "Nova Versão"},
    {Kind::SaidaInterno, "Transf Saída"},
    {Kind::EntradaInterno, "Transf Entrada"},
};

// The mark drawn before the number of an invoice sent electronically.
const QPixmap& invoiceMark()
{
    // Drawn once, on the first call, and shared by all later ones. A pixmap needs the running
    // application object, so it cannot be built as a plain global.
    static const QPixmap mark = [] {
        QPixmap p(22, 14);
        // A new pixmap has undefined contents, so it is cleared before the painting; the corners
        // outside the rounded shape stay transparent.
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 128, 0));
        painter.drawRoundedRect(QRectF(0.5, 0.5, 21, 13), 3, 3);
        painter.setPen(Qt::white);
        QFont f(u"Sans Serif"_s);
        f.setPixelSize(10);
        f.setBold(true);
        painter.setFont(f);
        painter.drawText(p.rect(), Qt::AlignCenter, u"NFe"_s);
        return p;
    }();
    return mark;
}

// Drags a pop-up panel by a press on it or on one of its labels: a
// rectangle follows the mouse, the panel goes where it is let go (kept
// inside the window).
class PanelDrag : public QObject {
public:
    // The panel is the parent of this filter and deletes it, so panel_ stays valid for as long as
    // the filter lives.
    PanelDrag(QWidget* panel, QWidget* window) : QObject(panel), panel_(panel), window_(window) {}

    // The same filter serves the panel and its title label. It ignores which of them sent the
    // event and moves panel_ in both cases. Returning true ends the handling of the event; false
    // lets it go on as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            // Kept in screen coordinates, so that a press on the label and a press on the panel
            // are measured alike.
            pressed_ = e->globalPosition().toPoint();
            // Made at the first drag and reused afterwards; the window owns it.
            if (!band_)
                band_ = new QRubberBand(QRubberBand::Rectangle, window_);
            band_->setGeometry(panel_->geometry());
            band_->show();
            band_->raise();
            return true;
        }
        case QEvent::MouseMove:
            // A visible band is the sign that a drag is under way. Without it the movement is not
            // ours and passes through.
            if (!band_ || band_->isHidden())
                return false;
            band_->setGeometry(target(static_cast<QMouseEvent*>(event)));
            return true;
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !band_ || band_->isHidden())
                return false;
            band_->hide();
            // The panel itself moves only now. While the mouse was moving, its geometry stayed at
            // the starting place, which target() relies on.
            panel_->move(target(e).topLeft());
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The place the panel would take for this mouse position: its unmoved geometry shifted by the
    // whole way since the press, then held inside the parent.
    QRect target(const QMouseEvent* e) const
    {
        QRect r = panel_->geometry().translated(e->globalPosition().toPoint() - pressed_);
        const QRect room = panel_->parentWidget() ? panel_->parentWidget()->rect() : r;
        // In a parent 800 wide a panel of 200 can go no further right than 799 − 200 + 1 = 600.
        // std::clamp needs a lower bound that does not exceed the upper one, which std::max
        // ensures; a panel wider than its parent is held at the left edge.
        r.moveLeft(std::clamp(r.left(), room.left(), std::max(room.left(), room.right() - r.width() + 1)));
        r.moveTop(std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() - r.height() + 1)));
        return r;
    }

    QWidget* panel_;
    QWidget* window_;
    QRubberBand* band_ = nullptr;
    QPoint pressed_;
};

}  // namespace

// Goes through the picture table and gives each picture to the widgets carrying one of the listed
// object names. A file that is missing or cannot be read as a picture is passed over, and its
// widgets keep the look they have.
void TEstoqueSaida::loadPictures()
{
    for (const auto& [file, names] : kPictures) {
        QString path = hub_.inProgramFolder(u"bmp/"_s + QLatin1String(file));
        // The run button's picture is found under either spelling.
        if (!QFile::exists(path) && qstrcmp(file, "siga.bmp") == 0)
            path = hub_.inProgramFolder(u"bmp/Siga.bmp"_s);
        if (!QFile::exists(path))
            continue;
        const QPixmap picture(path);
        if (picture.isNull())
            continue;
        // One entry can name several widgets, separated by single spaces.
        for (const QString& name : QString::fromLatin1(names).split(u' ')) {
            // Searches by object name below the whole screen and serves each match, so widgets
            // sharing a name all get the picture. Buttons take it as an icon and labels as their
            // content; other widget types are left alone.
            for (QWidget* w : findChildren<QWidget*>(name)) {
                if (auto* b = qobject_cast<QAbstractButton*>(w))
                    b->setIcon(QIcon(picture));
                else if (auto* l = qobject_cast<QLabel*>(w))
                    l->setPixmap(picture);
            }
        }
    }
}

// Does nothing except for one module name. The colours are set through style sheets on the widgets
// themselves, each replacing the sheet the widget had.
void TEstoqueSaida::applyEditionColours()
{
    if (shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) != u"MORVEKHAUS"_s)
        return;
    const QString navy = u"background:#000080;color:white"_s;
    for (const auto& [kind, button] : kindButtons)
        button->setStyleSheet(u"QRadioButton{background:#000080;color:white}"
                              u"QRadioButton::indicator{width:8px;height:8px;border:1px solid white;border-radius:5px}"
                              u"QRadioButton::indicator:checked{background:white}"
                              u"QRadioButton:disabled{color:#8080b0}"_s);
    NomeUsuario->setAutoFillBackground(true);
    NomeUsuario->setStyleSheet(navy);
    // White captions on navy buttons, the disabled ones dimmed.
    if (QWidget* toolbar = findChild<QWidget*>(u"PnBotoes"_s)) {
        toolbar->setAutoFillBackground(true);
        // The selector with the object name keeps the background to the toolbar itself; a bare
        // rule would be passed on to the widgets inside it.
        toolbar->setStyleSheet(u"#PnBotoes{background:#000080}"_s);
        // Only buttons placed directly on the toolbar are coloured, not those inside nested
        // panels.
        for (QPushButton* b : toolbar->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            b->setStyleSheet(u"QPushButton{color:white;background:#000080;border:1px solid #6060c0;padding:2px}"
                             u"QPushButton:disabled{color:#8080b0}"_s);
    }
    if (QWidget* kinds = findChild<QWidget*>(u"PnTipo"_s)) {
        kinds->setAutoFillBackground(true);
        kinds->setStyleSheet(u"#PnTipo{background:#000080}"_s);
    }
}

// Sets captions that do not depend on the kind of the document. The fiscal edition's caption and
// the module's captions touch different buttons, so both can apply together.
void TEstoqueSaida::applyEditionCaptions()
{
    const QString moduleName = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    if (where.fiscalEdition)
        kindButtons[Kind::Orcamento]->setText(u"Dav + Orçam."_s);
    if (moduleName == u"MORVEKHAUS"_s)
        for (const auto& [kind, caption] : kInHouseKinds)
            kindButtons[kind]->setText(QString::fromUtf8(caption));
    if (moduleName == u"CINELAR"_s) {
        kindButtons[Kind::OS]->setText(u"Locação"_s);
        itemCaption_.insert(u"INICIOSERVICO"_s, u"Devolução Prevista"_s);
        itemCaption_.insert(u"TERMINOSERVICO"_s, u"Devolução Real"_s);
    }
}

// Adapts the fields to the chosen kind. It runs for a screen that may have shown another kind
// before, so several branches put back what an earlier call changed: captions, field handlers and
// the NATUREZA title.
void TEstoqueSaida::applyEditionToKind(Kind kind, bool fromModule)
{
    const QString moduleName = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo);
    // A restaurant's sale keeps its guests and its time at the table in the
    // freight fields.
    if (kind == Kind::Venda && moduleName == u"RUZAVIR"_s) {
        showField(true, u"FRETE"_s, true, u"Pessoas"_s);
        showField(true, u"ICMSFRETE"_s, true, u"Dura(min)"_s);
    } else {
        // Takes back the two captions that the branch above may have set for an earlier kind.
        headerCaption_.insert(u"FRETE"_s, u"FRETE"_s);
        headerCaption_.insert(u"ICMSFRETE"_s, u"ICMSFRETE"_s);
    }
    // The in-house edition's internal entry comes from a client, the one
    // ceding the goods.
    if (kind == Kind::EntradaInterno && moduleName == u"MORVEKHAUS"_s) {
        showField(true, u"CLIENTE"_s, true, u"Cliente [ F3 ]"_s);
        showField(true, u"DESTINATARIO"_s, true, u"Cliente Cedente [ F3 ]"_s);
        (*module).setOnValidate((*module).Venda(), u"CLIENTE"_s, u"VendaClienteValidate"_s);
    }
    if (!fromModule && moduleName == u"CINELAR"_s) {
        if (kind == Kind::OS) {
            showField(false, u"CLASSIFICACAOFISCAL"_s, false);
            itemCaption_.insert(u"INICIOSERVICO"_s, u"Devolução Prevista"_s);
            itemCaption_.insert(u"TERMINOSERVICO"_s, u"Devolução Real"_s);
        }
        if (kind == Kind::DevolucaoCliente)
            showField(false, u"LOTE"_s, true, u"Dev Prev"_s);
    }
    // The fiscal edition's sale on a fiscal workstation is the counter's:
    // the coupon, the date and the lines as printed stand, and the screen
    // offers none of the back office's tools.
    const bool fiscalSale = kind == Kind::Venda && where.fiscalEdition && where.fiscalWorkstation;
    // The header field and the two line fields that may not be typed into during a fiscal sale.
    // Each is paired with its dataset, as the handlers are registered by dataset and field.
    const std::pair<db::Query*, QString> locked[] = {
        {&(*module).Venda(), u"CUPOMFISCAL"_s},
        {&(*module).dataset(u"VendaDet"_s), u"UNIDADE"_s},
        {&(*module).dataset(u"VendaDet"_s), u"DESCRICAO"_s},
    };
    for (const auto& [dataset, field] : locked) {
        const QString key = (*module).nameOf(*dataset) + u'.' + field;
        if (fiscalSale) {
            // The former handler is saved just once. On a second call with the lock in place the
            // current handler is already ReadOnly, and saving that would lose the real one.
            if (!lockedHandlers_.contains(key))
                lockedHandlers_.insert(key, (*module).onSetText(*dataset, field));
            (*module).setOnSetText(*dataset, field, u"ReadOnly"_s);
        } else if (lockedHandlers_.contains(key)) {
            (*module).setOnSetText(*dataset, field, lockedHandlers_.take(key));
        }
    }
    // From here on the rest concerns fiscal sales alone; for the others the column gets its usual
    // title back first.
    if (!fiscalSale) {
        itemCaption_.insert(u"NATUREZA"_s, u"Natureza"_s);
        return;
    }
    // The three switches are set together for the fiscal sale: changing stays open in general, but
    // not for values or for old documents.
    PodeAlterar = true;
    PodeAlterarValor = false;
    PodeMudarAntigo = false;
    showField(true, u"PLACA"_s, false);
    if (!fromModule)
        showField(false, u"NATUREZA"_s, true, u"CFOP"_s);
    // Each name listed must be a key of buttons, because the pointer found is used without a test.
    for (const char* b : {"BtValidade", "Ativo", "BtSerie", "BtExpedicao", "VerFornecedor", "BtMenuEstoque", "BtNfe",
                          "BtMenuCliente", "Historico"})
        buttons.value(QString::fromLatin1(b))->hide();
    PnRecibo->hide();
}

// The title printed for a kind. Some kinds have a title in the settings, the rest a fixed one.
QString TEstoqueSaida::noteTitle(Kind kind) const
{
    const auto configured = [this](shell::cfg::TextSetting title) { return shell::cfg::text(hub_.settings, title); };
    // The switch has no default on purpose of coverage: a new kind without a case can be reported
    // when compiling, and until it has one its title is empty.
    switch (kind) {
    case Kind::Venda:
    // Transporte shares the configured title of a sale, just as Frete shares that of a purchase
    // below.
    case Kind::Transporte: return configured(shell::cfg::TituloVenda);
    case Kind::Compra:
    case Kind::Frete: return configured(shell::cfg::TituloCompra);
    case Kind::Orcamento: return configured(shell::cfg::TituloOrcamento);
    case Kind::OS: return configured(shell::cfg::TituloOrdemServico);
    case Kind::Pedido: return configured(shell::cfg::TituloPedido);
    case Kind::EntradaInterno: return configured(shell::cfg::TituloEntInterna);
    case Kind::SaidaInterno: return configured(shell::cfg::TituloSaiInterna);
    case Kind::DevolucaoCliente: return configured(shell::cfg::TituloDevCliente);
    case Kind::DevolucaoFornecedor: return configured(shell::cfg::TituloDevFornecedor);
    case Kind::Consumo: return u"Consumo"_s;
    case Kind::Expedicao: return u"Expedição"_s;
    case Kind::VendaCancelada: return u"Venda Cancelada"_s;
    case Kind::VendaConsignada: return u"Venda Consignada"_s;
    case Kind::CompraConsignada: return u"Compra Consignada"_s;
    case Kind::PrePedido: return u"Pré-Pedido"_s;
    case Kind::PedidoFornecedor: return u"Pedido Fornecedor"_s;
    case Kind::DevolucaoConsignada: return u"Consignação Devolvida"_s;
    }
    return {};
}

void TEstoqueSaida::applySmallFonts(int displayWidth)
{
    const QFont small(u"Sans Serif"_s, 7);
    // The item titles are always small.
    DbgVendaDetalhe->horizontalHeader()->setFont(small);
    // A width of zero or less asks for the real one, taken from the screen the window is on. If no
    // screen is known either, the width stays as it is and the narrow settings below apply.
    if (displayWidth <= 0 && screen())
        displayWidth = screen()->geometry().width();
    // The two limits build on each other: a display 800 wide gets the small font in the document
    // list, one of 640 gets that and also the settings of the next block.
    if (displayWidth < 1000) {
        DbgVenda->setFont(small);
        DbgVenda->horizontalHeader()->setFont(small);
    }
    if (displayWidth <= 640) {
        setFont(small);
        if (QWidget* products = findChild<QWidget*>(u"PnProdutos"_s))
            products->setFixedHeight(98);
        // The ledger's document and payment date fit narrow columns.
        const QFontMetrics m(small);
        // A column missing from the ledger gives a negative index, and its width is then not set.
        const int document = ledgerModel->columnOf(u"DOCUMENTO"_s);
        const int paid = ledgerModel->columnOf(u"DATAPAGAMENTO"_s);
        if (document >= 0)
            DbgRecPag->setColumnWidth(document, m.horizontalAdvance(u'0') * 12 + 6);
        if (paid >= 0)
            DbgRecPag->setColumnWidth(paid, m.horizontalAdvance(u'0') * 7 + 6);
    }
}

void TEstoqueSaida::enablePanelDragging()
{
    const std::pair<QWidget*, const char*> handles[] = {
        {findChild<QWidget*>(u"PnFiltro"_s), "LbFiltro"},
        {findChild<QWidget*>(u"PnSerie"_s), "LbSerie"},
    };
    for (const auto& [panel, title] : handles) {
        if (!panel)
            continue;
        // Not deleted here, as the panel becomes its owner. A panel that does not exist was
        // skipped above.
        auto* drag = new PanelDrag(panel, this);
        panel->installEventFilter(drag);
        // The title gets the same filter object, so a drag begun on it shares the state of one
        // begun on the panel.
        if (QWidget* label = panel->findChild<QWidget*>(QString::fromLatin1(title)))
            label->installEventFilter(drag);
    }
}

// ------------------------------------------------------------------ invoices

void TEstoqueSaida::loadElectronicInvoices()
{
    // Emptied before the early exits, so that an empty list or a failed query leaves no marks from
    // the rows shown before.
    listInvoices_.clear();
    invoiceDocuments_.clear();
    invoiceNumbers_.clear();
    db::Query& v = module->Venda();
    if (!v.isOpen() || v.isEmpty() || hub_.sql().IsNetworkTableEmpty(u"danfe"_s, u"recno"_s, QString()))
        return;
    // Keeps one entry per row of the list, in its order, since invoiceCell finds the entry by row
    // number. Rows without an invoice number therefore stay in here and are left out of the query
    // alone.
    listInvoices_ = rowValues(v, {u"NUMERO"_s, u"NF"_s});
    QStringList numbers, notes;
    for (const QStringList& row : listInvoices_) {
        if (row.value(1).isEmpty())
            continue;
        numbers << db::quote(row.value(0));
        // In the danfe table the invoice number is looked up with three zeros in front: 123
        // becomes 000123. invoiceCell adds the same prefix, so the two must change together.
        notes << db::quote(u"000"_s + row.value(1));
    }
    // An empty list would give "in ()", which is not valid SQL.
    if (numbers.isEmpty())
        return;
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(u"select Numero,NotaFiscal from danfe where Numero in ("_s + numbers.join(u',') + u") or NotaFiscal in ("_s
                + notes.join(u',') + u')'))
        return;
    for (q.first(); !q.eof(); q.next()) {
        // A row can be found through either number, so both are collected, each in its own set,
        // and invoiceCell tests them separately.
        invoiceDocuments_.insert(q.textOf(u"Numero"_s).trimmed());
        invoiceNumbers_.insert(q.textOf(u"NotaFiscal"_s).trimmed());
    }
}

// Answers for the NF column alone and for two roles, background and decoration. An empty result
// leaves the cell to its usual look.
QVariant TEstoqueSaida::invoiceCell(int row, const QString& field, int role) const
{
    if (field != u"NF"_s || row >= int(listInvoices_.size()) || (role != Qt::BackgroundRole && role != Qt::DecorationRole))
        return {};
    const QStringList& values = listInvoices_[size_t(row)];
    // The document's number alone decides about the white background. The mark further down asks
    // in addition that the invoice number be known.
    if (values.value(1).isEmpty() || !invoiceDocuments_.contains(values.value(0)))
        return {};
    if (role == Qt::BackgroundRole)
        return ui::toQColor(ui::clWhite);
    if (invoiceNumbers_.contains(u"000"_s + values.value(1)))
        return invoiceMark();
    return {};
}

// ------------------------------------------------------------------ activation

void TEstoqueSaida::reloadDocumentRows()
{
    // A reload never drops a line or a header being typed.
    if (!module || !module->Venda().isOpen() || editing(module->Venda()) || editing(module->Detalhe()))
        return;
    ScrollVenda();
}

void TEstoqueSaida::FormActivate()
{
    if (!activationOn_)
        return;
    // Adds the maximized flag to the present state instead of replacing it, so the other window
    // flags survive.
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    reloadDocumentRows();
}

void TEstoqueSaida::changeEvent(QEvent* event)
{
    ui::Screen::changeEvent(event);
    // Qt sends this event when the window gains activation and also when it loses it;
    // isActiveWindow picks out the gain, and a hidden window is left alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        ui::runGuarded([this] { FormActivate(); });
}

void TEstoqueSaida::paintEvent(QPaintEvent* event)
{
    ui::Screen::paintEvent(event);
    // A repaint of the whole window (shown, uncovered, resized) reloads the
    // document's rows once, after the painting; the repaints of single
    // controls that the reload itself causes do not count.
    if (reloadPending_ || !event->rect().contains(rect()))
        return;
    reloadPending_ = true;
    // With a delay of zero the reload runs once control is back in the event loop, outside the
    // painting. Giving this as the context drops the call if the screen is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the reload, so that an early end of the reload cannot leave the flag set
        // and block the later ones.
        reloadPending_ = false;
        ui::runGuarded([this] { reloadDocumentRows(); });
    });
}

}  // namespace stock::internal
