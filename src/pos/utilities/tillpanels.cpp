// The till tools of the counter: their panels and widgets, made once with the
// counter, and what the counter's opening asks of them.
#include "pos/api/tillpanels.h"
#include "pos/api/tillreportparts.h"
#include "fiscal/api/traits.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/rights.h"
#include "shell/menu/screens.h"
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace pos::internal {

namespace {

// The TillPanels constructed last, for tillCounter(), which has no counter passed to it. It does
// not own the object; the destructor clears it.
TillPanels* lastInstalled = nullptr;

// A caption of a panel's field: white letters on the theme's blue.
QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text)
{
    QLabel* l = ui::label(parent, name, text);
    l->setStyleSheet(u"background:#1f4e8c;color:white;font-weight:bold;padding:2px 6px"_s);
    return l;
}

} // namespace

// Asks the counter for the panels first, then makes the widgets as their children. Much of this is
// provisional: buildUtilPanel later moves the utility buttons into tabs and replaces most
// captions. The lists stay empty until fillLists.
TillPanels::TillPanels(CounterContext& c) : counter(c)
{
    using namespace ui::layout;
    PnSangria = c.makePanel(u"PnSangria"_s, u"Relatório de Movimento de Caixa"_s);
    PnUtil = c.makePanel(u"PnUtil"_s, u"Ferramentas Uteis"_s);
    PnRetirada = c.makePanel(u"PnRetirada"_s, u"Retirada de dinheiro do Caixa"_s);
    PnReceber = c.makePanel(u"PnReceber"_s, u"Outros Recebimentos no Caixa"_s);
    PnExcluirVenda = c.makePanel(u"PnExcluirVenda"_s, u"Excluir Operação"_s);
    PnEstornar = c.makePanel(u"PnEstornar"_s, u"Estornar Venda"_s);
    // These stay up when the counter hides its pop-ups.
    PnMemoriaFiscal = c.makeLoosePanel(u"PnMemoriaFiscal"_s, u"Relatório da Memória Fiscal"_s);
    PnCancelaBanese = c.makeLoosePanel(u"PnCancelaBanese"_s, u"Cancelar Cartão Banese"_s);
    PnFechamento = c.makeLoosePanel(u"PnFechamento"_s, u"Fechamento de Caixa"_s);
    PnMemoSangria = c.makeLoosePanel(u"PnMemoSangria"_s, u"   Movimentação de Combustivel"_s);
    PnImpressao = c.makeLoosePanel(u"PnImpressao"_s, u"Tipo de Papel"_s);
    pnCat52 = c.makeLoosePanel(u"pnCat52"_s, u"Arquivo CAT-52"_s);
    PnAdmTEF = c.makeLoosePanel(u"PnAdmTEF"_s, u"Administração TEF"_s);
    PnAdmTefSotech = c.makeLoosePanel(u"PnAdmTefSotech"_s, u"Administração TEF"_s);

    // The cash entry panel: also the till's opening amount.
    PnLbRecebimento = PnReceber->findChild<QLabel*>(u"PnReceberTitulo"_s);
    // The panel's own title label is taken over and renamed. From here on a search for
    // "PnReceberTitulo" finds nothing, so code must use this field or the new name.
    PnLbRecebimento->setObjectName(u"PnLbRecebimento"_s);
    LbValorRecebimento = captionLabel(PnReceber, u"LbValorRecebimento"_s, u"Valor"_s);
    ValorReceber = ui::edit(PnReceber, u"ValorReceber"_s);
    LbFormaRecebimento = captionLabel(PnReceber, u"LbFormaRecebimento"_s, u"Forma"_s);
    FormaReceber = ui::combo(PnReceber, u"FormaReceber"_s);
    LbFinalidadeRecebimento = captionLabel(PnReceber, u"LbFinalidadeRecebimento"_s, u"Finalidade"_s);
    FinalidadeReceber = ui::edit(PnReceber, u"FinalidadeReceber"_s);
    ReceberSiga = ui::button(PnReceber, u"ReceberSiga"_s, u"Siga"_s, Qt::NoFocus);
    // The panel has to come with a vertical box layout, since the cast result is used at once. The
    // grid puts each caption beside its field, with br starting a new row, and the button goes
    // below it.
    auto* receiving = qobject_cast<QVBoxLayout*>(PnReceber->layout());
    receiving->addLayout(Grid{LbValorRecebimento, ValorReceber, br,
                              LbFormaRecebimento, FormaReceber, br,
                              LbFinalidadeRecebimento, FinalidadeReceber}.create());
    receiving->addWidget(ReceberSiga);
    connect(ReceberSiga, &QPushButton::clicked, this, ui::guarded([this] { receive(); }));

    FormaRetirada = ui::combo(PnRetirada, u"FormaRetirada"_s);
    CbOperador = ui::combo(PnSangria, u"CbOperador"_s);
    CbEmpresa = ui::combo(PnSangria, u"CbEmpresa"_s);
    LbRelatorioEmpresa = ui::label(PnSangria, u"LbRelatorioEmpresa"_s, u"Empresa"_s);
    LbRelatorio = ui::label(PnSangria, u"LbRelatorio"_s, u"Relatório de Movimento de Caixa"_s);
    Sangria = ui::button(PnSangria, u"Sangria"_s, u"F2 - Gerar Relatório de Movimento de Caixa em Tela"_s, Qt::NoFocus);
    CkVendas = ui::button(PnSangria, u"CkVendas"_s, u"Mostre todas as Vendas"_s, Qt::NoFocus);
    FechamentoOperador = ui::combo(PnFechamento, u"FechamentoOperador"_s);
    // Both closing buttons start on PnFechamento, but buildUtilPanel moves them to the closing tab
    // of PnUtil and gives them other captions.
    BtFechamentoSupervisor = ui::button(PnFechamento, u"BtFechamentoSupervisor"_s, u"Fechamento Supervisor"_s, Qt::NoFocus);
    BtFechamentoOperadora = ui::button(PnFechamento, u"BtFechamentoOperadora"_s, u"Fechamento Operadora"_s, Qt::NoFocus);
    BtCaixaRetirada = ui::button(PnUtil, u"BtCaixaRetirada"_s, u"Retirada"_s, Qt::NoFocus);
    BtCaixaEntrada = ui::button(PnUtil, u"BtCaixaEntrada"_s, u"Entrada"_s, Qt::NoFocus);
    BtCaixaNotaFiscal = ui::button(PnUtil, u"BtCaixaNotaFiscal"_s, u"Nota Fiscal"_s, Qt::NoFocus);
    BtCaixaEditarCaixa = ui::button(PnUtil, u"BtCaixaEditarCaixa"_s, u"Editar Caixa"_s, Qt::NoFocus);
    // buildUtilPanel passes this button's own text back to add(), as it does for Maquina, so the
    // captions given here are the ones shown.
    AdminCancHiperTEF = ui::button(PnUtil, u"AdminCancHiperTEF"_s, u"Administrativo TEF"_s, Qt::NoFocus);
    Estorno = ui::button(PnUtil, u"Estorno"_s, u"Estornar"_s, Qt::NoFocus);
    BtCaixaExcluirVenda = ui::button(PnUtil, u"BtCaixaExcluirVenda"_s, u"Excluir Venda"_s, Qt::NoFocus);
    BtCaixaReimprimirVenda = ui::button(PnUtil, u"BtCaixaReimprimirVenda"_s, u"Reimprimir Venda"_s, Qt::NoFocus);
    BtCaixaPapeImpressao = ui::button(PnUtil, u"BtCaixaPapeImpressao"_s, u"Papel de Impressão"_s, Qt::NoFocus);
    Sintegra60 = ui::button(PnUtil, u"Sintegra60"_s, u"Sintegra 60"_s, Qt::NoFocus);
    Maquina = ui::button(PnUtil, u"Maquina"_s, u"Calculadora"_s, Qt::NoFocus);
    // Connected here and not in buildUtilPanel, which only moves the button.
    connect(Maquina, &QPushButton::clicked, this, ui::guarded([this] { shell::ShowCalculator(counter.hub(), u"M"_s); }));
    // Set at the end, so tillCounter() does not point here before the widgets exist.
    lastInstalled = this;
}

TillPanels::~TillPanels()
{
    // With A made before B, the pointer is at B: destroying A leaves it alone, destroying B
    // empties it. Without the test, A's end would make tillCounter() lose B.
    if (lastInstalled == this)
        lastInstalled = nullptr;
}

// Read from the window at each call, so panels are centred on its size at that moment.
int TillPanels::tillWidth() const { return tillWindow().width(); }
int TillPanels::tillHeight() const { return tillWindow().height(); }

// Reads the users, companies and payment forms, then copies two of the lists instead of querying
// again. The sources must therefore be filled before the copying loop.
void TillPanels::fillLists()
{
    shell::HubContext& h = counter.hub();
    pos::fillReportLists(h, *CbOperador, *CbEmpresa);
    h.lists().FillComboFromTable(FormaRetirada, h.ZivaraLocal, u"formapag"_s, u"Descricao"_s, QString(), QString(), false, true);
    // The closing's users and the entry's forms are the lists just read.
    for (const auto& [from, to] : {std::pair{CbOperador, FechamentoOperador}, std::pair{FormaRetirada, FormaReceber}}) {
        // Cleared first, so that a second call does not double the entries. Only the texts are
        // copied; data attached to the items of the source list does not come along.
        to->clear();
        for (int i = 0; i < from->count(); ++i)
            to->addItem(from->itemText(i));
    }
    // The first form is selected, or none (-1) when the table gave no rows.
    FormaRetirada->setCurrentIndex(FormaRetirada->count() ? 0 : -1);
    FormaReceber->setCurrentIndex(FormaReceber->count() ? 0 : -1);
}

// Applies the same two conditions as applyUtilRights, but judges by the mode code it is given, not
// by the counter's serviceMode(). A change to either right has to be made in both places.
void TillPanels::modeShown(const QString& modeCode)
{
    BtCaixaRetirada->setEnabled(modeCode == u"CAIXA"_s && counter.hub().rights().UserHasRight(u"caixaexefetivasangria"_s));
    BtCaixaEntrada->setEnabled(modeCode == u"CAIXA"_s && counter.hub().rights().UserHasRight(u"caixaexefetivasuprimento"_s));
}

// Rewords the report panel for a counter that dispatches goods. Nothing in this class puts the
// cash wording back, so it stays for the life of the panel.
void TillPanels::showDispatchTexts()
{
    Sangria->setText(u"F2 - Gerar Relatório de Movimento de Expedição em Tela       "_s);
    LbRelatorio->setText(u"Relatório de Produtos Expedidos"_s);
    CkVendas->setText(u"Mostre todas as Expedições"_s);
    CkVendas->hide();
}

// The label goes with the list, or its caption would stand beside nothing.
void TillPanels::hideCompanyChoice()
{
    LbRelatorioEmpresa->hide();
    CbEmpresa->hide();
}

void TillPanels::applySettings(const QString& modeTitle)
{
    const CounterSettings& c = counter.settings();
    Maquina->setEnabled(c.CalculadoraVisivel);
    // Only the mode titled "Caixa" takes the setting; under any other title the report button
    // keeps the state it had.
    if (modeTitle == u"Caixa"_s)
        Sangria->setEnabled(c.GerarRelatorio);
    const QString model = shell::cfg::get(counter.hub().settings, shell::cfg::ImpressoraFiscal);
    // Whether record 60 can be captured depends on the configured printer model, so the button
    // follows that model's traits and not a user right.
    Sintegra60->setEnabled(fiscal::printerTraits(model).capturesRecord60);
}

bool TillPanels::entryPanelShown() const { return PnReceber->isVisible(); }

// Borrows the cash entry panel for the till's opening amount: the title changes, the purpose is
// fixed and hidden, and no payment form is selected. These changes stay on the shared widgets, so
// a later use as an ordinary entry has to set them again.
void TillPanels::showOpeningAmount()
{
    PnLbRecebimento->setText(u"Saldo Inicial Caixa"_s);
    LbFinalidadeRecebimento->hide();
    FinalidadeReceber->hide();
    // A hidden field still holds its text, so the purpose can be read from it like one typed by
    // the user.
    FinalidadeReceber->setText(u"CAIXA INICIAL"_s);
    FormaReceber->setCurrentIndex(-1);
    // The size is settled after the purpose row is hidden and before the move, which depends on
    // it. In a window 1000 wide, a panel 400 wide lands at (1000 - 400) / 2 = 300.
    PnReceber->adjustSize();
    PnReceber->move((tillWidth() - PnReceber->width()) / 2, (tillHeight() - PnReceber->height()) / 2);
    PnReceber->show();
    PnReceber->raise();
    ValorReceber->clear();
    ValorReceber->setFocus();
}

// The till tools must already be installed in the counter under kTillToolsFeature: the feature is
// looked up at each call and the result is dereferenced at once.
TillPanels& tillPanels(CounterContext& counter)
{
    return *dynamic_cast<TillPanels*>(counter.feature(QString::fromLatin1(kTillToolsFeature)));
}

// Null before the first TillPanels is made and after the latest one is destroyed, so callers have
// to test it.
CounterContext* tillCounter() { return lastInstalled ? &lastInstalled->counter : nullptr; }

void focusTillEntry(TillPanels& c) { c.counter.focusEntry(); }

void openTillOperation(TillPanels& c, const QString& key)
{
    shell::ScreenRequest request{c.counter.hub(), key, {}, &c.tillWindow()};
    request.modeless = true;
    shell::Screens::open(request);
}

// The panel is hidden before the operation opens, so it is not left standing over the till.
void openFromPanel(TillPanels& counter, const QString& key)
{
    counter.PnUtil->hide();
    openTillOperation(counter, key);
}

namespace {

// Esc on the panel or any of its buttons closes the pop-up panels; F2
// opens the till report.
class UtilKeys : public QObject {
public:
    // The TillPanels is the QObject parent, so it deletes the filter with itself and the stored
    // reference stays valid as long as the filter lives.
    explicit UtilKeys(TillPanels& counter) : QObject(&counter), counter_(counter) {}
    // Returning true ends the event here, so the watched widget does not see Esc or F2. All other
    // events take the normal path.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            ui::runGuarded([this] { SaidaClick(counter_.counter); });
            return true;
        }
        // F2 on the panel: the till report, as on its button.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
            && counter_.PnUtil->isVisible()) {
            ui::runGuarded([this] { openFromPanel(counter_, u"TBalcao.SangriaAcessoClick"_s); });
            return true;
        }
        // Before a key press, Qt asks the focused widget with ShortcutOverride whether it wants
        // the key. Accepting makes Esc arrive as an ordinary key press, handled above, and not as
        // a shortcut of the window.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TillPanels& counter_;
};

} // namespace

// Each call makes a new filter, owned by the TillPanels. buildUtilPanel calls it once and shares
// the result among its widgets.
QObject* utilKeys(TillPanels& counter) { return new UtilKeys(counter); }

// Callers attach this once, when the widget is made, since each call adds another filter. F2 on
// such a widget passes through unless PnUtil is visible.
void closeOnEsc(TillPanels& counter, QWidget* widget)
{
    widget->installEventFilter(new UtilKeys(counter));
}

// Finds the fields by name and makes those missing, so the first call builds them and later calls
// return the same widgets. Reversing and reprinting share this panel.
NumberPanel numberPanel(TillPanels& counter)
{
    QFrame* panel = counter.PnEstornar;
    NumberPanel p{panel->findChild<QLineEdit*>(u"NumVendaEstornar"_s), panel->findChild<QRadioButton*>(u"CkVenda"_s),
                  panel->findChild<QRadioButton*>(u"CkOrdemServico"_s),
                  panel->findChild<QLabel*>(u"PnEstornarTitulo"_s)};
    if (!p.NumVendaEstornar) {
        p.NumVendaEstornar = ui::edit(panel, u"NumVendaEstornar"_s);
        panel->layout()->addWidget(p.NumVendaEstornar);
    }
    // The two radio buttons are made together, and Enter is connected in the same branch, so it is
    // connected once however often the function runs.
    if (!p.CkVenda) {
        auto* row = new QHBoxLayout;
        p.CkVenda = new QRadioButton(u"Venda"_s, panel);
        p.CkVenda->setObjectName(u"CkVenda"_s);
        p.CkOrdemServico = new QRadioButton(u"Ordem de Serviço"_s, panel);
        p.CkOrdemServico->setObjectName(u"CkOrdemServico"_s);
        row->addWidget(p.CkVenda);
        row->addWidget(p.CkOrdemServico);
        static_cast<QBoxLayout*>(panel->layout())->addLayout(row);
        TillPanels* c = &counter;
        // The handler looks up numberEnter at the moment Enter is pressed. The operation can thus
        // be exchanged by showNumberPanel without reconnecting, and an empty one does nothing.
        QObject::connect(p.NumVendaEstornar, &QLineEdit::returnPressed, c, ui::guarded([c] {
                             if (c->numberEnter)
                                 c->numberEnter(*c);
                         }));
        closeOnEsc(counter, p.NumVendaEstornar);
    }
    return p;
}

// Prepares the shared panel for one operation: caption, proposed number, what Enter runs, and
// whether the user picks sale or service order. It returns the number field.
QLineEdit* showNumberPanel(TillPanels& counter, const QString& caption, const QString& number,
                           std::function<void(TillPanels&)> onEnter, bool chooseKind)
{
    NumberPanel p = numberPanel(counter);
    // A mask left from an earlier use would filter the number set below, so it goes first.
    p.NumVendaEstornar->setInputMask({});
    p.CkVenda->setVisible(chooseKind);
    p.CkOrdemServico->setVisible(chooseKind);
    // A choice made earlier is kept; the sale is picked only when neither button is checked.
    if (chooseKind && !p.CkVenda->isChecked() && !p.CkOrdemServico->isChecked())
        p.CkVenda->setChecked(true);
    counter.numberEnter = std::move(onEnter);
    if (p.LbEstornar)
        p.LbEstornar->setText(caption);
    p.NumVendaEstornar->setText(number);
    counter.PnEstornar->adjustSize();
    shell::ShowCenteredPanel(counter.PnEstornar, p.NumVendaEstornar, counter.tillWidth(), counter.tillHeight(), true);
    counter.PnEstornar->raise();
    return p.NumVendaEstornar;
}

// The common way out of the pop-up panels, used by Esc, the exit button and the sale operations. A
// panel that should close with them has to be hidden here, by name or through one of the two
// lists.
void SaidaClick(CounterContext& context)
{
    TillPanels& counter = tillPanels(context);
    // Searched for directly and not through numberPanel, which would build the fields merely to
    // close the panel.
    if (auto* number = counter.PnEstornar->findChild<QLineEdit*>(u"NumVendaEstornar"_s))
        number->setInputMask({});
    context.hidePanel(u"PnSerie"_s);
    for (QFrame* p : {counter.PnFechamento, counter.PnCancelaBanese, counter.PnExcluirVenda, counter.PnUtil})
        p->hide();
    context.hidePanel(u"PnCodigoFabrica"_s);
    for (QFrame* p : {counter.PnEstornar, counter.PnReceber, counter.PnRetirada, counter.pnCat52, counter.PnAdmTEF})
        p->hide();
    context.hideFeaturePanels();
    // Last, once the panels are down, so the next keystroke goes to the till's entry field.
    focusTillEntry(counter);
}

} // namespace pos::internal
