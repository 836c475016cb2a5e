// The rental counter's page of the configuration screen: every setting its
// opening reads from this workstation's row `configcn`, in tabs by what they
// serve (the till and company, the fiscal printer, TEF, the scale, the
// defaults of a sale, the papers, the posting, the report button and the
// lists of payment forms). The page's first showing makes the row, when the
// workstation has none, from the till, printer and port this workstation
// already uses.
#include "admin/config/configuracao.h"
#include "admin/config/dbcontrols.h"
#include "admin/config/pagelayout.h"
#include "fiscal/api/traits.h"
#include "platform/print/systemprinters.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace admin::internal {

using namespace Qt::StringLiterals;

namespace {

// Both paper lists of the "Papéis" tab, the till's and the counter's, take their entries from
// here. They are built with editable set, so these entries are suggestions and other text can be
// typed in.
const QStringList kTillPapers{u"A4"_s, u"A5"_s, u"BOBINA"_s, u"BOBINA 7 cm"_s, u"BOBINA 10 cm"_s, u"BOBINA 12 cm"_s,
                              u"BOBINA 12 cm sem Código de Barra"_s, u"BOBINA 15 cm"_s, u"BOBINA DIRETO NA IMPRESSORA"_s,
                              u"CARTA"_s, u"CARTA RAPIDO"_s, u"CARTA RAPIDO COMPRIMIDA"_s, u"PERSONALIZADO"_s};

} // namespace

// Adds a tick box that stores "T" or "F" in one column of ConfigCn. The box is not bound the way
// the edits and lists are: its own click handler writes the column, and rentalTicks_ remembers box
// and column so that showRentalTicks can set it from the row. A box made without this method would
// be missed there.
QCheckBox* TConfiguracaoGlobal::rentalTick(QFormLayout* form, const QString& label, const QString& column)
{
    auto* box = new QCheckBox(label, form->parentWidget());
    box->setObjectName(u"Cn"_s + column);
    box->setStyleSheet(kTealText);
    // The empty label puts the box in the field column, since the box carries its own caption.
    form->addRow(QString(), box);
    rentalTicks_.push_back({box, column});
    // The signal is clicked and not toggled: clicked comes only from the user, so the setChecked
    // calls in showRentalTicks do not write back to the row. The box pointer and the column are
    // captured by value because the handler outlives this call.
    connect(box, &QCheckBox::clicked, this, ui::guarded([this, box, column](bool on) {
                // With ConfigCn closed there is no row to hold the choice, so nothing is stored.
                if (!ConfigCn.isOpen())
                    return;
                EditRow(ConfigCn);
                ConfigCn.fieldByName(column).setAsString(on ? u"T"_s : u"F"_s);
                // Sets the user's choice again once the row has been touched. setChecked does not
                // emit clicked, so this handler is not entered a second time.
                box->setChecked(on);
            }));
    return box;
}

// Sets each registered box from the current row. A box is ticked only when the trimmed column is
// exactly "T"; "F", an empty text, a lower-case "t", a closed or empty ConfigCn, or a column the
// table does not have all leave it unticked. The hasField test has to come before fieldByName for
// that last case.
void TConfiguracaoGlobal::showRentalTicks()
{
    for (const RentalTick& t : std::as_const(rentalTicks_))
        t.box->setChecked(ConfigCn.isOpen() && !ConfigCn.isEmpty() && ConfigCn.hasField(t.column)
                          && ConfigCn.fieldByName(t.column).asString().trimmed() == u"T"_s);
}

// Creates the tabs and their controls, naming the controls "Cn" plus the column, such as
// CnNumeroCaixa. The values of the ticks are not set here; that is left to showRentalTicks. A
// second call would register the ticks in rentalTicks_ again.
void TConfiguracaoGlobal::buildRentalPage()
{
    // The same name is tested in rentalPageShown, so the two must change together.
    QWidget* w = page(u"PgCinelar"_s);
    // These specs are held by reference because their addresses are passed on below. As local
    // copies they would end with this function.
    const LookupSpec& staff = staffLookup();
    const LookupSpec& customer = customerLookup();
    const LookupSpec& localPayment = localPaymentLookup();
    // Returns the plain QWidget it was given, which is why the three helpers below cast the result
    // back to the type of the control they passed in.
    auto named = [](QWidget* control, const QString& column) {
        control->setObjectName(u"Cn"_s + column);
        return control;
    };
    auto edit = [&](QFormLayout* f, const QString& label, const QString& column) {
        return static_cast<QLineEdit*>(named(boundEdit(f, label, &ConfigCn, column), column));
    };
    auto list = [&](QFormLayout* f, const QString& label, const QString& column, const QStringList& items, bool editable) {
        return static_cast<QComboBox*>(named(boundList(f, label, &ConfigCn, column, items, editable), column));
    };
    // An empty rule is the default, for a looked-up field that needs no further condition.
    auto looked = [&](QFormLayout* f, const QString& label, const QString& column, const LookupSpec* lookup,
                      const QString& rule = QString()) {
        return static_cast<QLineEdit*>(named(field(f, label, &ConfigCn, column, lookup, rule), column));
    };

    QFormLayout* till = PageForm(PageTab(w, u"Caixa e Empresa"_s));
    QLineEdit* number = edit(till, u"Número do Caixa"_s, u"NumeroCaixa"_s);
    // Two characters at most, the same limit rentalPageShown applies with left(2) when it makes
    // the row.
    number->setMaxLength(2);
    tableList(till, u"Empresa do Caixa (Multi Empresa)"_s, &ConfigCn, u"CaixaEmpresa"_s, u"empresa"_s, u"descricao"_s)
        ->setObjectName(u"CnCaixaEmpresa"_s);
    edit(till, u"Nome da Empresa nos Recibos (em branco: o Nome da Empresa da Configuração)"_s,
         u"EmpresaNomeCompleto"_s)
        ->setMaxLength(50);
    // Read-only, because this is shown for information and not entered here.
    edit(till, u"Último Documento Lançado"_s, u"UltimaVenda"_s)->setReadOnly(true);
    rentalTick(till, u"Mouse Visível"_s, u"MouseVisivel"_s);
    rentalTick(till, u"Calculadora Visível"_s, u"CalculadoraVisivel"_s);
    rentalTick(till, u"Figura dos Grupos ao lado da Venda"_s, u"FiguraRandomica"_s);
    rentalTick(till, u"Campo de Observação"_s, u"EscrevaObs"_s);
    rentalTick(till, u"Delivery (Referência no lugar da Observação)"_s, u"Delivery"_s);

    QWidget* printerTab = PageTab(w, u"Impressora"_s);
    QFormLayout* printer = PageForm(printerTab);
    // Not editable, so the choice is limited to the models fiscal::configurableModels() returns.
    list(printer, u"Impressora Fiscal do Caixa (em branco: sem Impressora Fiscal)"_s, u"ImpressoraFiscal"_s,
         fiscal::configurableModels(), false);
    edit(printer, u"Porta Serial da Impressora Fiscal (1 = COM1)"_s, u"PortaFiscal"_s);
    rentalTick(printer, u"Imprime Número da Venda no Cupom"_s, u"ImprimaNumVenCupom"_s);
    rentalTick(printer, u"Existe Gaveta"_s, u"ExisteGaveta"_s);
    {
        // The receipts' printer is the one chosen, shown beside its choice.
        auto* chosen = new QLabel(printerTab);
        chosen->setObjectName(u"CnImpressoraRecibos"_s);
        // Run once below for the first text, then handed to the choice button. It captures the
        // label pointer by value, since the local variable is gone when this block ends.
        const auto show = [chosen] {
            const QString name = print::currentPrinter().trimmed();
            // An empty name means no printer was chosen, so the label says the computer's default
            // is used instead of staying blank.
            chosen->setText(name.isEmpty() ? u"(a impressora padrão do computador)"_s : name);
        };
        show();
        auto* beside = new QHBoxLayout;
        beside->addWidget(printerChoiceButton(u"CnEscolherImpressora"_s, show));
        beside->addWidget(chosen, 1);
        // The name shown comes from print::currentPrinter() and not from a column of ConfigCn, so
        // this row holds a button and a label in place of a bound control.
        printer->addRow(caption(printerTab, u"Impressora dos Recibos"_s, &ConfigCn), beside);
    }

    QFormLayout* tef = PageForm(PageTab(w, u"TEF"_s));
    // The list cannot be typed in, so the empty first entry is the way to go back to no TEF. The
    // scale list below has one for the same reason.
    list(tef, u"Tipo de TEF (em branco: sem TEF)"_s, u"TipoTef"_s,
         {QString(), u"Dedicado"_s, u"Discado"_s, u"TEF IP"_s, u"Sotech"_s}, false);

    QFormLayout* scale = PageForm(PageTab(w, u"Balança"_s));
    list(scale, u"Balança"_s, u"Balanca"_s, {QString(), u"C&F P15"_s, u"Filizola BP15"_s, u"Filizola MF-C 30"_s, u"Toledo"_s},
         false);
    edit(scale, u"Porta Serial da Balança (1 = COM1)"_s, u"PortaBalanca"_s);
    edit(scale, u"Começo do Código dos Produtos de Balança Filizola"_s, u"CodigoFilizola"_s)->setMaxLength(2);
    edit(scale, u"Começo do Código dos Produtos de Balança Toledo"_s, u"CodigoToledo"_s)->setMaxLength(2);

    QFormLayout* defaults = PageForm(PageTab(w, u"Padrões"_s));
    looked(defaults, u"Vendedor Padrão no Caixa"_s, u"CaixaVendedor"_s, &staff, staffRule());
    looked(defaults, u"Cliente Padrão no Caixa"_s, u"CaixaCliente"_s, &customer, customerRule());
    looked(defaults, u"Vendedor Padrão no Balcão"_s, u"BalcaoVendedor"_s, &staff, staffRule());
    looked(defaults, u"Cliente Padrão no Balcão"_s, u"BalcaoCliente"_s, &customer, customerRule());
    edit(defaults, u"Desconto % Máximo"_s, u"DescontoMaximo"_s);
    edit(defaults, u"Unidades Exclusivamente Inteiras (UND,CX)"_s, u"UnidadeInteira"_s);
    rentalTick(defaults, u"Exibir Fornecedor"_s, u"ExibirFornecedor"_s);
    rentalTick(defaults, u"Comissão pelo Produto"_s, u"ComissaoProduto"_s);
    rentalTick(defaults, u"Desconto no Pagamento"_s, u"PagamentoDesconto"_s);
    rentalTick(defaults, u"Sem Desconto em Preço de Revenda ou Promoção"_s, u"PromocaoDesconto"_s);
    rentalTick(defaults, u"Preço Percentual pela Forma de Pagamento"_s, u"PagamentoPrecoPercentual"_s);
    rentalTick(defaults, u"Alertar Saldo Negativo"_s, u"AlertaSaldoNegativo"_s);
    rentalTick(defaults, u"Pedir Código de Fábrica no Caixa"_s, u"CaixaPedeCodFab"_s);

    QWidget* paperTab = PageTab(w, u"Papéis"_s);
    QFormLayout* papers = PageForm(paperTab);
    list(papers, u"Tipo do Papel do Caixa"_s, u"CaixaPapel"_s, kTillPapers, true);
    edit(papers, u"Título da Nota do Caixa"_s, u"TituloCaixa"_s)->setMaxLength(25);
    list(papers, u"Tipo do Papel do Balcão"_s, u"BalcaoPapel"_s, kTillPapers, true);
    edit(papers, u"Título da Nota do Balcão"_s, u"TituloBalcao"_s)->setMaxLength(25);
    rentalTick(papers, u"Imprimir a Nota após a Venda do Caixa"_s, u"CaixaImprimeNota"_s);
    rentalTick(papers, u"Imprimir a Nota após a Venda do Balcão"_s, u"BalcaoImprimeNota"_s);
    rentalTick(papers, u"Dados do Cliente na Nota"_s, u"ImprimeDadosClienteMI"_s);
    rentalTick(papers, u"Imprimir Comprovante da Retirada do Caixa"_s, u"ImprimirNotaRetiradaCaixa"_s);
    rentalTick(papers, u"Perguntar antes de Imprimir a Nota Simples"_s, u"PerguntaImprimeSimples"_s);
    rentalTick(papers, u"Botão de Orçamento no Pagamento"_s, u"CaixaEmitirOrcamento"_s);
    rentalTick(papers, u"Converter Orçamento sem Apagá-lo"_s, u"ConvOrcSemApagar"_s);
    rentalTick(papers, u"Balcão Vê e Captura Orçamentos"_s, u"BalcaoVerOrcamentoCapturar"_s);
    rentalTick(papers, u"Balcão Envia a Venda ao Caixa"_s, u"EnviarCaixa"_s);
    // The memo takes the tab itself and not its form, which is why paperTab is kept in a variable
    // above.
    boundMemo(paperTab, u"Observação do Orçamento"_s, &ConfigCn, u"ObsOrcamento"_s)->setObjectName(u"CnObsOrcamento"_s);

    QFormLayout* posting = PageForm(PageTab(w, u"Lançamento"_s));
    rentalTick(posting, u"Lançar Automático no Financeiro"_s, u"LancarAutomatico"_s);
    rentalTick(posting, u"Enviar Pagamentos à Vista ao Financeiro"_s, u"EnviarPagamentosAvista"_s);
    rentalTick(posting, u"Pagamento na Devolução"_s, u"PagamentoDevolucao"_s);
    // The one looked-up field on this page that is given no rule.
    looked(posting, u"Lançar para Contas a Receber a Forma de Pagamento"_s, u"PagamentoExcessao"_s, &localPayment);

    QFormLayout* report = PageForm(PageTab(w, u"Relatório"_s));
    rentalTick(report, u"Botão F12 (Relatórios e Funções Fiscais) no Caixa"_s, u"GerarRelatorio"_s);

    QFormLayout* forms = PageForm(PageTab(w, u"Formas de Pagamento"_s));
    edit(forms, u"Formas de Pagamento que pedem Senha Especial (entre vírgulas)"_s, u"FormaPagamentoSenha"_s);
    edit(forms, u"Formas de Pagamento que pedem dias para Pagamento (entre vírgulas)"_s, u"FormaPagamentoDias"_s);
    edit(forms, u"Formas de Pagamento de Pessoa Física liberadas com Senha (entre vírgulas)"_s,
         u"FormaPagamentoPessoaFisica"_s);
}

// Makes the workstation's row the first time the page is shown. Once the row is posted, ConfigCn
// is no longer empty and later showings return at the first test.
void TConfiguracaoGlobal::rentalPageShown(const QString& name)
{
    // A closed ConfigCn also returns here, before append could be called on it.
    if (name != u"PgCinelar"_s || !ConfigCn.isOpen() || !ConfigCn.isEmpty())
        return;
    // The row is made from what this workstation already uses.
    ConfigCn.append();
    const QString port = localValue(u"portafiscal"_s).trimmed();
    // Cut to the two characters the edit accepts: "123" becomes "12".
    ConfigCn.fieldByName(u"NumeroCaixa"_s).setAsString(localValue(u"numerocaixa"_s).trimmed().left(2));
    ConfigCn.fieldByName(u"ImpressoraFiscal"_s).setAsString(localValue(u"impressorafiscal"_s).trimmed());
    // toInt gives 0 for an empty or non-numeric text, so "2" is stored as 2 and a missing port as
    // 0.
    ConfigCn.fieldByName(u"PortaFiscal"_s).setAsInteger(port.toInt());
    ConfigCn.post();
    // Loading comes after the post so that the controls show the new row. The ticks are not among
    // the bound controls and need their own call.
    controls_->load(&ConfigCn);
    showRentalTicks();
}

} // namespace admin::internal
