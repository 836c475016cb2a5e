// The panels the prospect register pops up over its list: the filter, the
// printout of the listed rows and the e-mail list of their addresses; and
// the e-mail to the current prospect.
#include "parties/api/mailing.h"
#include "parties/clientepotencial.h"
#include "parties/detached.h"
#include "parties/listing.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "printing/printing_api.h"
#include "shell/components/popuppanel.h"
#include "shell/components/registerframe.h"
#include "shell/hub/context.h"
#include "shell/hub/panels.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

// The filter panel: field, caption, mask, width.
const std::vector<shell::PanelEdit> kFiltro = {
    {u"FtFantasia"_s, u"Nome Fantasia"_s, {}, 200},   {u"FtTipoCli"_s, u"Tipo do Cliente"_s, {}, 200},
    {u"FtNome"_s, u"Razão Social"_s, {}, 200},        {u"FtIndicacao"_s, u"Indicador"_s, {}, 200},
    {u"FtHistorico"_s, u"Observação"_s, {}, 200},     {u"FtCpf"_s, u"CPF"_s, {}, 200},
    {u"FtEmpresa"_s, u"Empresa"_s, {}, 200},          {u"FtPlanoSaude"_s, u"Plano de Saúde"_s, {}, 200},
    {u"FtEmail"_s, u"Email"_s, {}, 200},              {u"FtCgc"_s, u"C.N.P.J."_s, {}, 200},
    {u"FtBairro"_s, u"Bairro"_s, {}, 200},            {u"FtVendedor"_s, u"Vendedor"_s, {}, 200},
    {u"FtAtividade"_s, u"Atividade"_s, {}, 200},      {u"FtCidade"_s, u"Cidade"_s, {}, 200},
    {u"FtUF"_s, u"Sigla  do Estado "_s, {}, 200},
    {u"FtInclusaoInicio"_s, u" Inclusão "_s, u"99/99/9999 99:99"_s, 200}, {u"FtInclusaoFim"_s, u"Até"_s, u"99/99/9999 99:99"_s, 200},
    {u"FtAniversarioInicio"_s, u" Aniversário "_s, u"99/99"_s, 200},      {u"FtAniversarioFim"_s, u"Até"_s, u"99/99"_s, 200},
};
// The names stored upper-case without quotes.
// The filter edits and what each holds of the filter.
const std::pair<const char*, QString ProspectFilterFields::*> kFilterFields[] = {
    {"FtFantasia", &ProspectFilterFields::fantasia},          {"FtTipoCli", &ProspectFilterFields::tipoCli},
    {"FtNome", &ProspectFilterFields::nome},                  {"FtIndicacao", &ProspectFilterFields::indicacao},
    {"FtHistorico", &ProspectFilterFields::historico},        {"FtCpf", &ProspectFilterFields::cpf},
    {"FtEmpresa", &ProspectFilterFields::empresa},            {"FtPlanoSaude", &ProspectFilterFields::planoSaude},
    {"FtEmail", &ProspectFilterFields::email},                {"FtCgc", &ProspectFilterFields::cgc},
    {"FtBairro", &ProspectFilterFields::bairro},              {"FtVendedor", &ProspectFilterFields::vendedor},
    {"FtAtividade", &ProspectFilterFields::atividade},        {"FtCidade", &ProspectFilterFields::cidade},
    {"FtUF", &ProspectFilterFields::uf},                      {"FtInclusaoInicio", &ProspectFilterFields::inclusionFrom},
    {"FtInclusaoFim", &ProspectFilterFields::inclusionTo},    {"FtAniversarioInicio", &ProspectFilterFields::birthdayFrom},
    {"FtAniversarioFim", &ProspectFilterFields::birthdayTo},
};

} // namespace

void TClientePotencial::buildPanels()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    auto* fl = new QGridLayout(PnFiltro);
    fl->addWidget(ui::label(PnFiltro, u"LbFiltro"_s, u"Filtrar Clientes"_s), 0, 0, 1, 4);
    const int last = shell::addCaptionedEdits(fl, 1, 2, kFiltro, this, filterEdits);
    for (const auto& [key, e] : filterEdits.asKeyValueRange()) {
        if (key.startsWith(u"FtInclusao"_s))
            e->setMaximumWidth(140);
        else if (key.startsWith(u"FtAniversario"_s))
            e->setMaximumWidth(60);
        else if (key == u"FtUF"_s) {
            e->setMaxLength(2);
            e->setMaximumWidth(40);
        }
    }
    FtPessoa = ui::combo(PnFiltro, u"FtPessoa"_s);
    FtPessoa->addItems({QString(), u"Física"_s, u"Juridica"_s});
    fl->addWidget(ui::label(PnFiltro, u"LbFtPessoa"_s, u"Juridica ou Física"_s), last, 0);
    fl->addWidget(FtPessoa, last, 1);
    const auto filter = shell::panelButtons(PnFiltro, {{u"SigaFiltro"_s, u"Siga"_s, {}, [this] { SigaFiltroClick(); }},
                                                       {u"CancelaFiltro"_s, u"Cancelar"_s, {}, [this] { CancelaFiltroClick(); }},
                                                       {u"SaidaFiltro"_s, u"Esc"_s, {}, [this] {
                                                            hidePanels();
                                                            RefreshClick();
                                                        }}});
    for (int c = 0; c < 3; ++c)
        fl->addWidget(filter[size_t(c)], last + 1, c + 1);

    PnImprimir = shell::popupPanel(this, u"PnImprimir"_s);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->addItem(u"Listagem Sintética"_s);
    CbTipoListagem->setMaximumHeight(60);
    CbTipoListagem->installEventFilter(this);
    const auto print = shell::panelButtons(PnImprimir, {{u"SigaImprimir"_s, u"Siga"_s, {}, [this] { SigaImprimirClick(); }},
                                                        {u"SaidaImprimir"_s, u"Esc"_s, {}, [this] { hidePanels(); }}});
    using namespace ui::layout;
    Grid{ui::layout::with(ui::label(PnImprimir, u"LbImprimir"_s, u"Imprimir Clientes"_s)).span(2), br,
         ui::layout::with(CbTipoListagem).span(2), br, print[0], print[1]}
        .attachTo(PnImprimir);

    PnListaEmail = shell::popupPanel(this, u"PnListaEmail"_s);
    NomeLista = ui::edit(PnListaEmail, u"NomeLista"_s, 260);
    NomeLista->installEventFilter(this);
    const auto list = shell::panelButtons(PnListaEmail, {{u"SigaLista"_s, u"Siga"_s, {}, [this] { SigaListaEmailClick(); }},
                                                         {u"SaidaLista"_s, u"Esc"_s, {}, [this] { hidePanels(); }}});
    Grid{ui::layout::with(ui::label(PnListaEmail, u"LbListaEmail"_s, u"Lista Email"_s)).span(2), br,
         ui::layout::with(ui::label(PnListaEmail, u"LbNomeLista"_s, u" Nome do Arquivo Para Gravar"_s)).span(2), br,
         ui::layout::with(NomeLista).span(2), br, list[0], list[1]}
        .attachTo(PnListaEmail);
}

void TClientePotencial::showPanel(QFrame* panel, QWidget* focus)
{
    hidePanels();
    shell::showCentred(this, panel, focus);
}

void TClientePotencial::hidePanels()
{
    const bool any = PnFiltro->isVisible() || PnImprimir->isVisible() || PnListaEmail->isVisible();
    for (QFrame* p : {PnFiltro, PnImprimir, PnListaEmail})
        p->hide();
    Gravar->setEnabled(true);
    if (any)
        DbgCliente->setFocus();
}

// ------------------------------------------------------------------ filter

void TClientePotencial::FiltroClick()
{
    if (!postPending())
        return;
    showPanel(PnFiltro, filterEdits.value(u"FtFantasia"_s));
}

void TClientePotencial::SigaFiltroClick()
{
    ProspectFilterFields in;
    for (const auto& [name, member] : kFilterFields) {
        const QString t = filterEdits.value(QString::fromLatin1(name))->text();
        // A mask with nothing typed into it is no value.
        in.*member = t.trimmed() == u"/"_s || t.trimmed() == u"/  /  :"_s || t.trimmed() == u"//:"_s ? QString() : t;
    }
    in.pessoa = FtPessoa->currentText();
    const Filter f = buildProspectFilter(in);
    listState().condition = f.condition;
    listState().description = f.description;
    hidePanels();
    MontaPrincipal();
}

void TClientePotencial::CancelaFiltroClick()
{
    for (QLineEdit* e : std::as_const(filterEdits))
        e->clear();
    FtPessoa->setCurrentIndex(0);
    listState().condition.clear();
    listState().description.clear();
    hidePanels();
    MontaPrincipal();
}

// ------------------------------------------------------------------ printout and lists

void TClientePotencial::ImprimirClick()
{
    if (!postPending())
        return;
    CbTipoListagem->setCurrentRow(0);
    showPanel(PnImprimir, CbTipoListagem);
    Gravar->setEnabled(false);
}

void TClientePotencial::SigaImprimirClick()
{
    if (!CliPot.isOpen() || !CbTipoListagem->currentItem())
        return;
    auto form = std::make_shared<printing::TGenerico01>(hub_);
    const QString summary = listState().description.isEmpty() ? u"Todo o Arquivo"_s : listState().description;
    setListingTitles(hub_, *form, u"Cadastro de Clientes Potenciais Sintético"_s,
                     summary + u", Total de Clientes "_s + QString::number(CliPot.recordCount()));
    static const ListingColumn columns[] = {{"Nome Fantasia", 210, "Fantasia"}, {"Cidade", 98, "Cidade"},
                                            {"UF", 22, "UF"},                  {"Contato", 86, "Apelido"},
                                            {"Fone Comercial", 80, "FoneComercial", report::Align::Left, true},
                                            {"Fone Res", 60, "FoneResidencial"}, {"Email", 142, "Email"}};
    setListingColumns(*form, columns, 8);
    lastReport = listRows(*form, CliPot);
    hidePanels();
    printing::ControleRetornoFoco = DbgCliente;
    printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
}

void TClientePotencial::ListaEmailClick()
{
    if (!postPending())
        return;
    NomeLista->clear();
    showPanel(PnListaEmail, NomeLista);
}

void TClientePotencial::SigaListaEmailClick()
{
    const QString typed = NomeLista->text().trimmed();
    if (typed.isEmpty()) {
        shell::tellUser(u", você deve colocar um nome da Lista que será Gerada !!!"_s, ui::clRed);
        NomeLista->setFocus();
        return;
    }
    QString line;
    {
        const Detached detached(CliPot);
        line = ProspectRules::emailList(CliPot);
    }
    QString error;
    if (!writeEmailList(hub_, typed, line, &error)) {
        if (!error.isEmpty())
            shell::tellUser(u", não foi possível gravar a lista: "_s + error, ui::clRed, u"ERRO"_s);
        return;
    }
    shell::tellUser(u", Arquivo ["_s + emailListFile(typed) + u"] Gerado na Pasta ["_s + emailListFolder(hub_)
                        + u"] !!!"_s, ui::clGreen);
    hidePanels();
}

void TClientePotencial::BtEmailClick()
{
    if (!CliPot.isOpen() || !CliPot.currentRow() || !postPending())
        return;
    hub_.panels().AskObservation(u"Digite sua Mensagem de Email"_s, ui::clYellow, 0);
    // The note panel's memo, where the message was typed.
    const auto* memo = hub_.hubWindow().findChild<QPlainTextEdit*>(u"MemoDescricao"_s);
    const QString body = memo ? memo->toPlainText().trimmed() : QString();
    if (body.isEmpty())
        return;
    const QString fantasia = CliPot.textOf(u"Fantasia"_s);
    shell::Screens::open(hub_, u"TFormInternet.CriarEmail"_s,
                         {u"Direto"_s, CliPot.textOf(u"Email"_s), u"(Retorno) "_s + fantasia, body, shell::currentNickname(), fantasia}, this,
                         u"Email"_s);
}

void TClientePotencial::SaidaClick()
{
    if (PnFiltro->isVisible()) {
        hidePanels();
        RefreshClick();
    } else if (PnImprimir->isVisible() || PnListaEmail->isVisible()) {
        hidePanels();
    } else if (!editing()) {
        close();
    }
}


bool TClientePotencial::panelKey(QObject* watched, QKeyEvent* key)
{
    const bool enter = ui::isEnterKey(key);
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && enter && filterEdits.key(e).size()) {
        // Enter goes from field to field and filters from the last.
        if (filterEdits.key(e) == u"FtAniversarioFim"_s)
            ui::runGuarded([this] { SigaFiltroClick(); });
        else
            focusNextChild();
        return true;
    }
    if (watched == NomeLista && enter) {
        ui::runGuarded([this] { SigaListaEmailClick(); });
        return true;
    }
    if (watched == CbTipoListagem && enter) {
        ui::runGuarded([this] { SigaImprimirClick(); });
        return true;
    }
    if (key->key() == Qt::Key_Escape && (PnFiltro->isVisible() || PnImprimir->isVisible() || PnListaEmail->isVisible())) {
        SaidaClick();
        return true;
    }
    return false;
}

} // namespace parties::internal
