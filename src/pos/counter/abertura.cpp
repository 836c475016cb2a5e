// The counter's opening: the modes, the checks, the recovery of what an
// abnormal end left behind, and the till's opening amount.
#include "fiscal/fiscal_api.h"
#include "pos/api/coupon.h"
#include "pos/api/saleround.h"
#include "pos/api/incompletesettings.h"
#include "data/posting.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/drive.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/salelines.h"
#include "pos/counter/balcao.h"
#include "pos/presale/prevendapendente.h"
#include "pos/pos_api.h"
#include "pos/cash/cash.h"
#include "pos/api/tilltools.h"
#include "pos/api/tillmovement.h"
#include "pos/api/forecourt.h"
#include "pos/items/exclusaoitem.h"
#include "pos/devices/fiscalfuncoes.h"
#include "pos/devices/tefhooks.h"
#include "pos/posting/lancamento.h"
#include "pos/payment/tabelaformas.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The till tools the counter installed (null when none are).
TillTools* tillTools(const TBalcao& counter)
{
    return dynamic_cast<TillTools*>(counter.feature(QString::fromLatin1(kTillToolsFeature)));
}

} // namespace

void TBalcao::openItems(const QString& wanted)
{
    // A copy: the caller may pass the condition kept here.
    const QString condition = wanted;
    itemCondition_ = condition;
    if (!caixaDb_)
        return;
    hub_.sql().OpenQueryRetrying(caixaDb_->ItBalcao, hub_.ZivaraLocal,
                                 u"select * from itbalcao where "_s + condition + u" order by "_s
                                     + settings_.OrdemProdutos,
                                 true);
    refreshGrid();
}

bool TBalcao::FormaAtende(const QString& modeCode, const QString& titleText)
{
    CounterModule& m = counterModule();
    openingFailed_ = false;

    // 1.
    PnNumeroVenda->hide();
    TipoAtendimento->setText(titleText);
    const ui::WaitCursor waiting;
    m.ModoAtendimento = modeCode;

    // The data module's creation failed: the counter cannot work.
    if (!caixaDb_) {
        failOpening(nick(u", não foi possível abrir as tabelas da venda deste computador, o Caixa não pode ser "
                         u"aberto. Verifique a conexão com o banco de dados !!!"_s),
                    u"ERRO"_s);
        closingAfterFailure_ = true;
        shell::cfg::setText(hub_.settings, shell::cfg::DesligadoAnormal, u"N"_s);
        return false;
    }
    const bool fiscalPrinter = hasFiscalPrinter();
    const bool fuel = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
    const bool paf = shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s;

    // 2. The two tables are rebuilt here when they are missing.
    {
        db::Query probe;
        hub_.sql().OpenQueryRetrying(probe, hub_.ZivaraRede, u"select fantasia from cliente limit 0,1"_s, false);
        hub_.sql().OpenQueryRetrying(probe, hub_.ZivaraRede, u"select descricao from estado limit 0,1"_s, false);
    }
    fillOpeningCombos();
    readOpeningState(modeCode);

    // 6.
    for (QWidget* w : {static_cast<QWidget*>(BtCaixaCapturarOrcamento), static_cast<QWidget*>(CapturarBalcao),
                       static_cast<QWidget*>(CapturarCaixa), static_cast<QWidget*>(Check)})
        w->hide();
    PnFigura->show();

    // 7. A new sale, unless the till works offline or the last run ended
    // abnormally: then the sale in progress goes on.
    if (!shell::cfg::isOn(hub_, shell::cfg::localOption::caixaoff) && shell::cfg::text(hub_.settings, shell::cfg::DesligadoAnormal) != u"S"_s)
        LimparDados();

    // 8.
    AssimilaConfiguracao();
    armFiscalKeys(fiscalPrinter, paf);

    // 10. to 13. The mode's own steps.
    if (modeCode == u"BALCAO"_s)
        openCounterMode();
    if (modeCode == u"CAIXA"_s)
        openCashierMode(fiscalPrinter, paf);
    if (modeCode == u"EXPEDICAO"_s)
        openDispatchMode();
    showItemsOrNozzles(fuel);

    // 15.
    if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s)
        if (TillTools* tools = tillTools(*this))
            tools->hideCompanyChoice();

    // 16. The tax column.
    setColumn(u"SITTRIB"_s, modeCode == u"CAIXA"_s && fiscalPrinter && !options_.SitTribVisivel, u"ST"_s);
    checkCompanyAndTill();

    // 19. The printer's serial when none is stored.
    if (modeCode == u"CAIXA"_s && fiscalPrinter && !openingFailed_
        && shell::cfg::text(hub_.settings, shell::cfg::identificacaofiscal).trimmed().isEmpty())
        ui::runGuarded([&] { fiscal::CapturaSerial(hub_); });

    if (openingFailed_) {
        // FormCloseErro: a normal end, and the form is freed unseen.
        closingAfterFailure_ = true;
        shell::cfg::setText(hub_.settings, shell::cfg::DesligadoAnormal, u"N"_s);
        return false;
    }

    // What the configuration still lacks for the till's paper and rows: the
    // cashier's rows need the till; the cashier's receipts and the counter's
    // pre-sale receipts both carry the company's heading.
    if (modeCode == u"CAIXA"_s || modeCode == u"BALCAO"_s) {
        const bool cashier = modeCode == u"CAIXA"_s;
        tellIncompleteCounterSettings(
            hub_, NumCaixa->text(),
            {.till = cashier ? u"página \"Rezoru ro Zoved\" (ou \"Petrax\"), aba \"Caixa\", campo \"Número do Caixa\""_s : QString()},
            fiscalPrinter && cashier);
    }

    // 21.
    applyRights();
    DbgVenda->setEnabled(true);
    MontaTela();
    SomaTotal();
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    FormShow();
    if (!isVisible()) {
        // The whole display even where no window manager maximises it.
        if (QScreen* display = screen())
            setGeometry(display->availableGeometry());
        showMaximized();
    }
    FormActivate();
    // 23.
    if (fuel)
        if (Forecourt* forecourt = forecourtOf(*this))
            forecourt->showNozzleSale(forecourt->currentNozzle());
    return true;
}

// The opening stops: the message (if any), and the tables close.
void TBalcao::failOpening(const QString& text, const QString& caption)
{
    if (!text.isEmpty())
        ui::ShowMessageBox(text, caption, u"OK"_s);
    openingFailed_ = true;
    FecharArquivos(QString());
}

void TBalcao::fillFormCombo(const QString& name)
{
    onFeatureWidget(name, u"items"_s, [this](QWidget& w) {
        if (auto* c = qobject_cast<QComboBox*>(&w))
            fillPaymentFormCombo(hub_, c);
    });
}

void TBalcao::fillOpeningCombos()
{
    // 3. The combos.
    if (TillTools* tools = tillTools(*this))
        tools->fillLists();
    for (const QString& name : {u"Forma2"_s, u"Forma3"_s, u"Forma4"_s})
        fillFormCombo(name);
}

// The user, the payment block's one row, the option flags and pictures.
void TBalcao::readOpeningState(const QString& modeCode)
{
    CounterModule& m = counterModule();
    TCaixaDb& d = *caixaDb_;
    // 4. The user and the payment block's one row.
    NomeUsuario->setText(shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario));
    hub_.sql().OpenQueryRetrying(d.CfBalcao, hub_.ZivaraLocal, u"select * from cfbalcao"_s, true);
    if (d.CfBalcao.isOpen() && d.CfBalcao.isEmpty()) {
        d.CfBalcao.append();
        d.CfBalcao.fieldByName(u"Cliente"_s).setAsString(QString());
        d.CfBalcao.fieldByName(u"Vendedor"_s).setAsString(QString());
        d.CfBalcao.post();
    }

    // 5. Pictures, option flags, the next item's quantity.
    auto hasPicture = [this](const QString& table) {
        db::Query q;
        return hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                            u"select * from "_s + table + u" where jpeg<>'' and jpeg is not null limit 1"_s, false)
               && !q.isEmpty();
    };
    CounterOptions& o = options_;
    auto local = [this](shell::cfg::LocalOption option) { return shell::cfg::isOn(hub_, option); };
    o.caixaexpedicaofiscal = local(shell::cfg::localOption::caixaexpedicaofiscal);
    o.caixaimprimetroco = local(shell::cfg::localOption::caixaimprimetroco);
    o.caixabaixamateriaprima = local(shell::cfg::localOption::caixabaixamateriaprima);
    o.imprimeassinaturaclientecaixa = local(shell::cfg::localOption::imprimeassinaturaclientecaixa);
    o.ExpedicaoImprimeNota = modeCode == u"EXPEDICAO"_s && local(shell::cfg::localOption::ExpedicaoImprimeNota);
    o.mostrefotoproduto = local(shell::cfg::localOption::mostrefotoproduto);
    o.SitTribVisivel = local(shell::cfg::localOption::SitTribVisivel);
    o.BalcaoVerDesconto = modeCode == u"BALCAO"_s && local(shell::cfg::localOption::BalcaoVerDesconto);
    m.ExibeFiguras = hasPicture(u"grupo"_s) || o.mostrefotoproduto || hasPicture(u"subgrupo"_s);
    m.QuantidadeProximoItem = 1;
}

void TBalcao::armFiscalKeys(bool fiscalPrinter, bool paf)
{
    // 9. Fiscal printer.
    for (QLineEdit* e : {AcrescimoP, AcrescimoR, AcrescimoTotal}) {
        e->setReadOnly(fiscalPrinter);
        e->setStyleSheet(fiscalPrinter ? u"background:silver"_s : QString());
    }
    BtPaf->disconnect();
    BtPaf->setEnabled(fiscalPrinter);
    // The fiscal edition's published fiscal menu; elsewhere the printer's fiscal functions.
    connect(BtPaf, &QPushButton::clicked, this, ui::guarded([this, paf, fiscalPrinter] {
                if (fiscalPrinter && paf)
                    BtPafClick(*this);
                else
                    standIn(pos::screens::BtFuncoesImpressoraFiscalClick);
            }));
}

// What each mode shows: its keys, its grid's columns and its banner.
void TBalcao::showMode(const QString& modeCode)
{
    const bool dispatch = modeCode == u"EXPEDICAO"_s;
    ComoPagar->setVisible(!dispatch);
    BtImprime->setVisible(dispatch);
    Excluir->setVisible(!dispatch);
    Desconto->setVisible(!dispatch);
    DescontoItemImp->setVisible(!dispatch);
    BtCaixaTroca->setEnabled(modeCode == u"CAIXA"_s);
    CapturarBalcao->setVisible(!dispatch && CapturarBalcao->isEnabled());
    CapturarCaixa->setVisible(dispatch);
    BtCaixaCapturarOrcamento->setVisible(modeCode == u"BALCAO"_s
                                         || (modeCode == u"CAIXA"_s && BtCaixaCapturarOrcamento->isEnabled()));
    if (TillTools* tools = tillTools(*this))
        tools->modeShown(modeCode);
    setColumn(u"CODIGO"_s, true, u"Código"_s);
    setColumn(u"DESCRICAO"_s, true, u"Descrição do Produto"_s);
    setColumn(u"UNIDADE"_s, true, u"Und"_s);
    setColumn(u"QTDE"_s, true, u"Qtde"_s);
    setColumn(u"PRECOVENDA"_s, !dispatch, u"Preço"_s);
    setColumn(u"VLDESCONTO"_s, !dispatch, u"Desc"_s);
    setColumn(u"VLACRESCIMO"_s, !dispatch, u"Acrés"_s);
    setColumn(u"TOTAL"_s, !dispatch, u"Total"_s);
    setColumn(u"ALTURA"_s, dispatch, u"Qtde Entregue"_s);
    if (dispatch)
        DbgVenda->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The banner of a screen with no sale cleared yet (a sale recovered
    // after an abnormal end).
    if (PnProduto->text().isEmpty())
        PnProduto->setText(modeCode == u"BALCAO"_s ? u"  Balcão Livre"_s
                           : dispatch              ? u"  Expedição Livre"_s
                                                   : u"  Caixa Livre"_s);
}

// 10. Counter.
void TBalcao::openCounterMode()
{
    showMode(u"BALCAO"_s);
    openItems(lineKindIs(LineKind::Counter));
    for (const QString& name : {u"PreviaForma2"_s, u"PreviaForma3"_s, u"PreviaForma4"_s})
        fillFormCombo(name);
}

// 11. 12. Cashier.
void TBalcao::openCashierMode(bool fiscalPrinter, bool paf)
{
    TCaixaDb& d = *caixaDb_;
    if (fiscalPrinter) {
        if (!fiscal::TaxRegistersNamed(hub_))
            failOpening(nick(u", Você está utilizando Impressora Fiscal Modelo ["_s + shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal)
                             + u"] mas não definiu nenhum código de tributação referente a esta impressora, "_s
                             + u"entre na aba ESTOQUE TABELAS e depois TRIBUTO e defina o Código Fiscal das tributações de acordo com sua Leitura X."_s),
                        u"Tributação Incorreta"_s);
    }
    showMode(u"CAIXA"_s);
    openItems(lineKindIn({LineKind::Cashier, LineKind::Returned}));
    if (d.CfBalcao.isOpen() && !d.CfBalcao.isEmpty()) {
        d.CfBalcao.edit();
        for (int i = 1; i <= 6; ++i)
            d.CfBalcao.fieldByName(u"P"_s + QString::number(i))
                .setAsString(shell::cfg::text(hub_.settings, InstallmentDays[i - 1]));
        d.CfBalcao.post();
        d.CfBalcao.edit();
    }
    PnProduto->setText(u"  Caixa Livre"_s);
    if (fiscalPrinter && !openingFailed_) {
        if (paf) {
            bool checked = false;
            ui::runGuarded([&] { checked = fiscal::VerificaImpressoraFiscal(hub_); });
            if (checked) {
                const QString serial = shell::cfg::text(hub_.settings, shell::cfg::identificacaofiscal).trimmed();
                db::Query gt;
                const bool known = hub_.sql().OpenQueryRetrying(gt, hub_.ZivaraRede,
                                                                u"select GT from impfiscal where NumeroSerie="_s
                                                                    + db::quote(serial) + u" and GT<>''"_s,
                                                                false)
                                   && !gt.isEmpty();
                fiscal::FiscalSession* session = fiscal::currentSession();
                if (!known && session && session->driver())
                    ui::runGuarded([&] { session->driver()->storeSerial(); });
            } else if (shell::cfg::text(hub_.settings, shell::cfg::PafVendaPad) == u"N"_s) {
                failOpening(QString(), QString());
            } else {
                const QString answer = ui::ShowMessageBox(
                    nick(u", Detectado que o ECF esta sem condicoes de imprimir "_s
                         + u"documento fiscal por motivo de falta de comunicacao com o sistema. Click em (Sim) se desejar "_s
                         + u"registrar suas vendas com outro documento fiscal ou click em (Nao) e verifique os cabos de "_s
                         + u"comunicacao do ECF !!!"_s),
                    u"Responda-me"_s, u"?"_s);
                if (answer == u"SIM"_s) {
                    shell::cfg::setText(hub_.settings, shell::cfg::SistemaStatus, u"PAD"_s);
                    shell::Screens::open(hub_, stock::screens::TEstoqueSaida, {u"PAD"_s}, this);
                }
                failOpening(QString(), QString());
            }
        } else {
            ui::runGuarded([&] { fiscal::VerificaImpressoraFiscal(hub_); });
        }
    }
}

// 13. Dispatch.
void TBalcao::openDispatchMode()
{
    TCaixaDb& d = *caixaDb_;
    showMode(u"EXPEDICAO"_s);
    openItems(lineKindIs(LineKind::Dispatch));
    Check->setVisible(!d.ItBalcao.isEmpty());
    if (TillTools* tools = tillTools(*this))
        tools->showDispatchTexts();
}

// 14. The kind of screen: the sale grid, or the nozzles at a forecourt.
void TBalcao::showItemsOrNozzles(bool fuel)
{
    Forecourt* forecourt = forecourtOf(*this);
    if (!fuel) {
        if (forecourt)
            forecourt->hideNozzleScreen();
        PnProdutos->show();
    } else {
        if (!shell::cfg::text(hub_.settings, shell::cfg::ConcentradorModelo).isEmpty()) {
            // No concentrator dialogue is built: the litres and amount
            // fields stay for the cashier to type.
            for (QWidget* w : {static_cast<QWidget*>(Excluir), static_cast<QWidget*>(Kit),
                               static_cast<QWidget*>(BtCaixaTroca), static_cast<QWidget*>(PnCodigo),
                               static_cast<QWidget*>(PnCaixa)})
                w->hide();
        }
        PnProduto->hide();
        onFeatureWidget(u"BtEmitirOrcamento"_s, u"visible"_s, [](QWidget& budget) { budget.hide(); });
        PnNumeroVenda->show();
        if (forecourt)
            forecourt->openNozzleScreen();
        PnProdutos->hide();
    }
}

// 17. 18. The company the sales go to, and an offline till's number.
void TBalcao::checkCompanyAndTill()
{
    TCaixaDb& d = *caixaDb_;
    // 17. The company.
    hub_.sql().OpenQueryRetrying(d.Empresa, hub_.ZivaraRede, u"select * from empresa"_s, false);
    if (const QString refusal = tillCompanyRefusal(d.Empresa, shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                                                                  counterCompanyPlace());
        !refusal.isEmpty())
        failOpening(nick(refusal), u"Configuração Incompleta"_s);

    // 18. An offline till needs its number.
    if (settings_.caixaoff && NumCaixa->text().isEmpty())
        failOpening(nick(u", Você está utilizando o Rezoru ro Zoved com Opção de Carga de Arquivos pelo Servidor, portanto é necessário definir o Número do Caixa. "_s
                         + u"Entre na Configuracao para solucionar o problema."_s),
                    u"Configuração Incompleta"_s);
}

void TBalcao::applyRights()
{
    CounterRights& r = rights_;
    const QString mode = counterModule().ModoAtendimento;
    const bool cashier = mode == u"CAIXA"_s;
    auto has = [this](const char* key) { return hub_.rights().UserHasRight(QString::fromLatin1(key)); };
    r.BalcaoAlterarQtde = has("BalcaoAlterarQtde");
    r.MovimentoVer = has("MovimentoVer");
    r.CaixaTrocaProduto = has("CaixaTrocaProduto");
    r.caixaeditacaixa = has("caixaeditacaixa");
    r.RelatorioCaixaTela = has("RelatorioCaixaTela");
    r.CaixaLiberaReimpressao = has("CaixaLiberaReimpressao");
    r.AutorizaPagamentoPessoaFisica = has("AutorizaPagamentoPessoaFisica");
    paymentReleaseFlags().PagamentoPessoaFisicaLiberado = r.AutorizaPagamentoPessoaFisica;
    r.CaixaAdministrativaTef = has("CaixaAdministrativaTef");
    r.BaixaPagamento = has("BaixaPagamento");
    r.CaixaEstornar = has("CaixaEstornar");
    r.ExcluirVenda = cashier ? has("CaixaExcluir") : mode == u"BALCAO"_s && has("BalcaoExcluir");
    r.CaixaAbortarVenda = !cashier || has("CaixaAbortarVenda");
    r.ExcluirItem = cashier ? has("CaixaExcluirItem") : mode == u"BALCAO"_s && has("BalcaoExcluirItem");
    r.AlterarPreco = cashier ? has("CaixaAlterarPreco") && shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) != u"PAF"_s
                             : mode == u"BALCAO"_s && has("BalcaoAlterarPreco");
    if (cashier) {
        DbDescontoUnitario->setReadOnly(!r.AlterarPreco);
        DbDescontoUnitario->setStyleSheet(r.AlterarPreco ? QString() : u"background:silver"_s);
    }
    r.Supervisor = shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario) == u"SUPERVISOR"_s;
    if (TillTools* tools = tillTools(*this))
        tools->applyRights();
    // At the counter the discounts are the workstation's choice ("Ver o
    // desconto no balcão"): the preview's two discount fields with their
    // captions, and both item discount keys; the other modes keep theirs.
    const bool discount = mode != u"BALCAO"_s || options_.BalcaoVerDesconto;
    for (QPushButton* key : {Desconto, DescontoItemImp})
        key->setEnabled(discount);
    for (const QString& name : {u"PreviaDescontoReal"_s, u"PreviaDescontoPercentual"_s})
        for (const QString& shown : {name, u"Lb"_s + name})
            onFeatureWidget(shown, u"visible"_s, [discount](QWidget& w) { w.setVisible(discount); });
}

void TBalcao::fitColumns()
{
    const bool companyColumn = columnShown(u"EMPRESABAIXA"_s);
    const bool dispatch = counterModule().ModoAtendimento == u"EXPEDICAO"_s;
    const int width = std::max(PnProdutos->width(), 600);
    const std::vector<int> widths = companyColumn ? std::vector<int>{9, 35, 5, 9, 5, 5, 7, 10, 11}
                                    : dispatch    ? std::vector<int>{10, 40, 6, 9, 20}
                                                  : std::vector<int>{10, 40, 6, 9, 6, 6, 7, 12};
    int position = 0;
    for (int v = 0; v < gridModel_->columnCount(); ++v) {
        const int c = DbgVenda->horizontalHeader()->logicalIndex(v);
        if (DbgVenda->isColumnHidden(c))
            continue;
        if (position < int(widths.size()))
            DbgVenda->setColumnWidth(c, width * widths[size_t(position)] / 100);
        ++position;
    }
}

void TBalcao::resizeEvent(QResizeEvent* event)
{
    ui::Screen::resizeEvent(event);
    fitColumns();
}

void TBalcao::MontaTela()
{
    // 1.
    fitColumns();
    // 2. The title of the ordering column in green.
    const QString order = settings_.OrdemProdutos;
    std::vector<ui::QueryGridModel::HeaderValue> titles;
    for (int c = 0; c < gridModel_->columnCount(); ++c) {
        const QString key = gridModel_->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        const bool marked = (order == u"codigo"_s && key == u"CODIGO"_s)
                            || (order == u"descricao"_s && key == u"DESCRICAO"_s);
        titles.push_back({c, Qt::BackgroundRole, marked ? QColor(Qt::darkGreen) : QColor(0x1f, 0x4e, 0x8c)});
        titles.push_back({c, Qt::ForegroundRole, QColor(Qt::white)});
        titles.push_back({c, Qt::TextAlignmentRole, int(Qt::AlignCenter)});
    }
    gridModel_->setHeaderValues(titles);
    LbCodFab->setStyleSheet(order == u"codigofornecedor"_s
                                ? u"background:green;color:white;font-weight:bold;padding:2px 6px"_s
                                : u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 6px"_s);
    // 3.
    if (shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s) {
        if (nozzleField_)
            nozzleField_->setFocus();
    } else
        DEntrada->setFocus();
}

void TBalcao::FormShow()
{
    CounterModule& m = counterModule();
    // 3. Payment forms with a restriction.
    m.FormasRestritas = paymentFormsRestrictPrices(hub_, *caixaDb_->FormaPag.connection());
    // 4.
    const Forecourt* forecourt = forecourtOf(*this);
    if ((forecourt && forecourt->nozzleFieldsShown()) || shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s) {
        CapturarCaixa->hide();
        CapturarBalcao->hide();
    }
    // 5.
    PnVenda->show();
    m.DocumentoCapturado.clear();
    caixaDb_->MostraZiviredi();
    ImLogo->hide();
    Figura->show();

    // 6. A card transaction left pending; a card its manager cannot settle
    // yet holds the rest of the recovery back.
    if (!recoverTefTransaction(*this))
        return;

    // 7. A coupon left open on the printer. The coupon of a pending mark is
    // never cancelled here: the mark's retry asks the printer whether a
    // closing coupon closed, posts it when it did and cancels it when not.
    // The forecourt opens a coupon only in the payment of a nozzle's sale: a
    // coupon it left open is that sale's, stopped before its close. What the
    // printer did on it that the sale had not recorded goes with it.
    if (hasFiscalPrinter() && couponLeftOpen(hub_) && !data::PendingMark(postingPendingMarkPath(hub_)).held()) {
        const bool fuel = shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s;
        if (ui::runGuarded([this, fuel] {
                pos::cancelCouponLeftOpen(hub_, [this, fuel] {
                    CancelaCupomAbertoClick(fuel);
                    return true;
                });
            })) {
            QFile::remove(openCouponMarkerPath(hub_));
            forgetHeldLinePrints(hub_);
        }
    }
    // A coupon closed or closing whose sale is not written yet: settled now;
    // then the pre-sales a stopped run before the Z left marked go back.
    ui::runGuarded([this] { finishPendingSale(*this, true); });
    ui::runGuarded([this] { givePreSalesBack(*this); });
}

void TBalcao::changeEvent(QEvent* event)
{
    ui::Screen::changeEvent(event);
    if (reactivation_.cameBack(*this, *event))
        ui::runGuarded([this] { FormActivate(); });
}

void TBalcao::FormActivate()
{
    PnVenda->show();
    TillTools* tools = tillTools(*this);
    if (tools && tools->entryPanelShown())
        return;  // the opening amount is being typed
    const int hour = workstationClock()().hour();
    const QString greeting = hour < 6 ? u"Boa Noite"_s : hour < 12 ? u"Bom Dia"_s : hour < 18 ? u"Boa Tarde"_s : u"Boa Noite"_s;
    if (counterModule().ModoAtendimento != u"CAIXA"_s)
        return;
    retryCashMovement(hub_);
    const pos::OpeningDay day{.company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao),
                              .operador = shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario),
                              .day = serverDate(hub_),
                              .byTill = true,
                              .till = NumCaixa->text(),
                              .greeting = greeting,
                              .highlight = true};
    if (tools)
        tools->openTheDay(day);
}

} // namespace pos::internal
