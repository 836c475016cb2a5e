// The printouts of the supplier, staff and log register: the analytic
// listings, the synthetic staff listing, the log listing, the sheet of
// supplier labels and the e-mail list file of the listed rows.
#include "parties/api/mailing.h"
#include "parties/bandpair.h"
#include "parties/listing.h"
#include "parties/cadastrocliente.h"
#include "parties/detached.h"
#include "shell/components/registerframe.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "printing/api/registerforms.h"
#include "printing/printing_api.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <span>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

const BandPair kSupplierBand[] = {
    {"Nome", "nome", 2, 5, 38, 323},
    {"Contato:", "Contato", 2, 369, 413, 169},
    {"FAX:", "Fax", 2, 587, 618, 115},
    {"Endereço:", "Endereco", 18, 5, 58, 311},
    {"Bairro:", "Bairro", 18, 369, 403, 177},
    {"CEP:", "Cep", 18, 587, 616, 115},
    {"Cidade:", "Cidade", 33, 5, 47, 111},
    {"Estado:", "Estado", 33, 161, 200, 166},
    {"CNPJ:", "Cgc", 33, 369, 400, 124},
    {"Insc.Est:", "InscricaoEstadual", 33, 587, 630, 101},
    {"Fone Comercial:", "FoneComercial", 49, 5, 85, 163},
    {"Fornec. Desde:", "ClienteDesde", 49, 243, 308, 55},
    {"Email:", "Email", 49, 369, 400, 179},
    {"Qualidade:", "TipoCli", 49, 587, 638, 96},
    {"Fone Residêncial:", "FoneResidencial", 65, 5, 97, 181},
    {"Historico:", "Historico", 65, 267, 313, 275},
    {"D.Bancários:", "dadosbancarios", 65, 587, 655, 120},
};
const BandPair kStaffBand[] = {
    {"Nome", "nome", 2, 5, 36, 295},
    {"Identidade", "Identidade", 2, 337, 392, 113},
    {"CPF:", "Cpf", 2, 513, 540, 103},
    {"Nascimento", "Aniversario", 2, 647, 702, 60},
    {"Endereço:", "Endereco", 18, 5, 52, 279},
    {"Bairro:", "Bairro", 18, 337, 372, 135},
    {"Estado:", "Estado", 18, 513, 548, 93},
    {"CEP:", "Cep", 18, 647, 672, 63},
    {"Cidade:", "Cidade", 34, 5, 42, 133},
    {"Email:", "Email", 34, 179, 208, 160},
    {"Telefones", "FoneComercial", 34, 370, 458, 145},
    {"", "FoneResidencial", 34, 513, 590, 145},
    {"Histórico:", "Historico", 49, 5, 46, 283},
    {"% Comissão:", "Percentual", 49, 337, 394, 45},
    {"Valor Fixo:", "ValorFixo", 49, 513, 564, 41},
    {"Admissão:", "Admissao", 49, 647, 700, 60},
};

const BandPair kResellerBand[] = {
    {"Fantasia", "Fantasia", 2, 5, 36, 295},
    {"Identidade", "Identidade", 2, 337, 392, 113},
    {"CPF:", "Cpf", 2, 513, 540, 103},
    {"Nascimento", "Aniversario", 2, 647, 702, 60},
    {"Endereço:", "Endereco", 18, 5, 52, 279},
    {"Bairro:", "Bairro", 18, 337, 372, 135},
    {"Estado:", "Estado", 18, 513, 548, 93},
    {"CEP:", "Cep", 18, 647, 672, 63},
    {"Cidade:", "Cidade", 34, 5, 42, 133},
    {"Email:", "Email", 34, 179, 208, 123},
    {"Fone Comercial", "FoneComercial", 34, 337, 408, 99},
    {"Fone Residêncial", "FoneResidencial", 34, 513, 590, 145},
    {"Histórico:", "Historico", 49, 5, 46, 283},
    {"% Comissão:", "Percentual", 49, 337, 394, 45},
    {"Admissão:", "Admissao", 49, 647, 698, 37},
};

// A column of a synthetic listing, growing with its text or not.

const QString kAnalitica = u"Listagem Analítica"_s;
const QString kSintetica = u"Listagem Sintética"_s;

} // namespace

void TCadastroCliente::buildPrintPanels()
{
    auto frame = [this](const char* name) {
        QFrame* f = ui::panel(this, QString::fromLatin1(name));
        f->setFrameShape(QFrame::Box);
        f->setAutoFillBackground(true);
        f->hide();
        return f;
    };
    using namespace ui::layout;
    PnImprimir = frame("PnImprimir");
    TituloImprimir = ui::label(PnImprimir, u"TituloImprimir"_s, u"Imprimir Fornecedor"_s);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(u"CbTipoListagem"_s);
    CbTipoListagem->setMinimumWidth(280);
    CbTipoListagem->setMaximumHeight(80);
    CbTipoListagem->installEventFilter(this);
    QPushButton* siga = ui::button(PnImprimir, u"SigaImprimir"_s, u"Siga"_s);
    QPushButton* esc = ui::button(PnImprimir, u"SaidaImprimir"_s, u"Esc"_s);
    Column{TituloImprimir, CbTipoListagem, Row{Stretch{}, siga, esc}}.attachTo(PnImprimir);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaImprimirClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] { hidePanels(); });

    PnMalaDireta = frame("PnMalaDireta");
    Gauge = new QProgressBar(PnMalaDireta);
    Gauge->setObjectName(u"Gauge"_s);
    QPushButton* sigaLabels = ui::button(PnMalaDireta, u"SigaMalaDireta"_s, u"Siga"_s);
    QPushButton* escLabels = ui::button(PnMalaDireta, u"SaidaMalaDireta"_s, u"Esc"_s);
    Column{ui::label(PnMalaDireta, u"TituloMalaDireta"_s, u"Gerar Mala Direta"_s), Gauge, Row{Stretch{}, sigaLabels, escLabels}}
        .attachTo(PnMalaDireta);
    connect(sigaLabels, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaMalaDiretaClick(); }); });
    connect(escLabels, &QPushButton::clicked, this, [this] { hidePanels(); });

    PnListaEmail = frame("PnListaEmail");
    NomeLista = ui::edit(PnListaEmail, u"NomeLista"_s, 240);
    NomeLista->installEventFilter(this);
    connect(NomeLista, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toLower())
            NomeLista->setText(text.toLower());
    });
    QPushButton* sigaList = ui::button(PnListaEmail, u"SigaLista"_s, u"Siga"_s);
    QPushButton* escList = ui::button(PnListaEmail, u"SaidaLista"_s, u"Esc"_s);
    Column{ui::label(PnListaEmail, u"LbNomeLista"_s, u" Nome do Arquivo Para Gravar"_s), NomeLista, Row{Stretch{}, sigaList, escList}}
        .attachTo(PnListaEmail);
    connect(sigaList, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaListaClick(); }); });
    connect(escList, &QPushButton::clicked, this, [this] { hidePanels(); });
}

void TCadastroCliente::ImprimirClick()
{
    if (mode_ == Mode::None || !savePending())
        return;
    if (mode_ == Mode::Log) {
        // The log listing at once.
        auto form = std::make_shared<printing::TGenerico01>(hub_);
        const QString summary = logFilter.filter.description.isEmpty() ? u"Todo o Arquivo"_s : logFilter.filter.description;
        setListingTitles(hub_, *form, u"Log de Atividades "_s, u"("_s + summary + u")"_s);
        const ListingColumn columns[] = {{"Sistema", 70, "Sistema"},
                                         {"Data", 60, "Data", report::Align::Center},
                                         {"Usuário", 80, "usuario"},
                                         {"Operação", 80, "operacao"},
                                         {"Atividade", 450, "detalhe", report::Align::Left, true}};
        setListingColumns(*form, columns);
        if (!Log.isOpen())
            return;
        lastReport = listRows(*form, Log);
        printing::ControleRetornoFoco = DbgLog;
        printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
        return;
    }
    CbTipoListagem->clear();
    CbTipoListagem->addItem(kAnalitica);
    if (mode_ == Mode::Staff || mode_ == Mode::Resellers)
        CbTipoListagem->addItem(kSintetica);
    TituloImprimir->setText(mode_ == Mode::Staff       ? u"Imprimir Funcionário"_s
                            : mode_ == Mode::Resellers ? u"Imprimir Revenda"_s
                                                       : u"Imprimir Fornecedor"_s);
    CbTipoListagem->setCurrentRow(0);
    showPanel(PnImprimir, CbTipoListagem);
}

void TCadastroCliente::SigaImprimirClick()
{
    const QListWidgetItem* item = CbTipoListagem->currentItem();
    db::Query& rows = *cur().data;
    if (!item || !rows.isOpen())
        return;
    const bool staff = mode_ == Mode::Staff;
    const bool resellers = mode_ == Mode::Resellers;
    const Filter& filter = staff ? staffFilter : resellers ? resellerFilter : supplierFilter;
    if (item->text() == kAnalitica) {
        printing::TImpGenerico03 form(hub_);
        const QString summary = filter.description.isEmpty() ? u"Todo o Arquivo"_s : filter.description;
        form.TituloPrincipal = staff ? u"Cadastro de Vendedores"_s : resellers ? u"Cadastro de Revenda"_s : u"Cadastro de Fornecedor Analítico"_s;
        form.TituloSecundario = shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa);
        form.TituloTerciario = u"("_s + summary + u") (Total de "_s
                               + (staff ? u"Vendedores "_s : resellers ? u"Revendas "_s : u"Fornecedores "_s)
                               + QString::number(rows.recordCount()) + u")"_s;
        form.Imagem = companyLogo(hub_);
        form.BandaDados = staff || resellers ? 70 : 83;
        const auto place = [&form](std::span<const BandPair> band) {
            for (size_t i = 0; i < band.size(); ++i) {
                form.Lb[i] = {QString::fromUtf8(band[i].caption), band[i].top, band[i].captionLeft};
                form.Db[i] = {QString::fromLatin1(band[i].field), band[i].top, band[i].left, band[i].width};
            }
        };
        if (staff) {
            place(kStaffBand);
            form.Db[13].format = form.Db[14].format = report::Format::Number;
        } else if (resellers) {
            place(kResellerBand);
            form.Db[13].format = report::Format::Number;
        } else {
            place(kSupplierBand);
        }
        {
            const Detached detached(rows);
            lastReport = form.PrImpGenerico(rows);
        }
        hidePanels();
        printing::ControleRetornoFoco = cur().grid;
        printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
        goToRow(0);
        return;
    }
    if ((staff || resellers) && item->text() == kSintetica) {
        auto form = std::make_shared<printing::TGenerico01>(hub_);
        setListingTitles(hub_, *form, resellers ? u"Listagem Sintética de Revenda"_s : u"Listagem Sintética de Funcionário"_s,
                         resellers ? QString() : staffFilter.condition);
        // The salary only for supervisors; the others see the bank details.
        const bool supervisor = shell::cfg::text(hub_.settings, shell::cfg::TipoUsuario).trimmed().toUpper() == u"SUPERVISOR"_s;
        std::vector<ListingColumn> columns = {{"Nome", 150, "nome", report::Align::Left, true},
                                              {"Admissão", 54, "admissao"},
                                              {"Função", 80, "tipo"},
                                              {"Nascimento", 58, "aniversario", report::Align::Center},
                                              {"Telefone", 90, "foneresidencial"}};
        if (resellers) {
            columns = {{"Nome Fantasia", 180, "Fantasia"},
                       {"Admissão", 60, "admissao"},
                       {"Cidade", 100, "cidade"},
                       {"Nascimento", 70, "aniversario", report::Align::Center},
                       {"Telefone", 90, "foneresidencial"},
                       {"Endereco", 210, "endereco"}};
        } else if (supervisor) {
            columns.push_back({"Salário", 60, "salario", report::Align::Right, false, true});
            columns.push_back({"Dados Bancários", 84, "dadosbancarios"});
            columns.push_back({"Endereco", 120, "endereco", report::Align::Left, true});
        } else {
            columns.push_back({"Dados Bancários", 84, "dadosbancarios"});
            columns.push_back({"Endereco", 130, "endereco", report::Align::Left, true});
        }
        setListingColumns(*form, columns);
        lastReport = listRows(*form, rows);
        printing::ControleRetornoFoco = cur().grid;
        printing::PreVisualizaNovo(this, lastReport, u"V"_s, {}, u"N"_s);
    }
}

void TCadastroCliente::MalaDiretaClick()
{
    if (mode_ != Mode::Suppliers || !savePending())
        return;
    Gauge->setValue(0);
    showPanel(PnMalaDireta, Gauge);
}

void TCadastroCliente::SigaMalaDiretaClick()
{
    if (mode_ != Mode::Suppliers || !Fornec.isOpen())
        return;
    // A label column count below 1 is one label across.
    const printing::LabelLayout layout = printing::LabelLayout::fromWorkstation(hub_);
    QStringList labels;
    {
        const Detached detached(Fornec);
        Gauge->setMaximum(qMax(1, Fornec.recordCount()));
        const QString cr = u"\r"_s;
        for (Fornec.first(); !Fornec.eof(); Fornec.next()) {
            labels << Fornec.textOf(u"NOME"_s) + cr + Fornec.textOf(u"ENDERECO"_s) + cr + Fornec.textOf(u"BAIRRO"_s) + cr
                          + Fornec.textOf(u"CIDADE"_s) + u" - "_s + Fornec.textOf(u"UF"_s) + cr + u"Cep:"_s + Fornec.textOf(u"CEP"_s);
            Gauge->setValue(Fornec.recNo());
        }
    }
    // Positions after the last supplier stay empty.
    writeLabelTable(hub_, labelRows(labels, layout.columnCount()));
    auto report = std::make_shared<printing::TMalaDireta>();
    db::Query etiqueta(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(etiqueta, hub_.Tmp, u"select * from etiqueta"_s, true))
        report->load(etiqueta);
    report->setLayout(layout);
    lastReport = report;
    hidePanels();
    printing::ControleRetornoFoco = DbgFornecedor;
    printing::PreVisualizaNovo(this, report, u"V"_s, {}, u"N"_s);
    goToRow(0);
    DbgFornecedor->setFocus();
}

void TCadastroCliente::ListaEmailClick()
{
    if (mode_ == Mode::None || mode_ == Mode::Log || !savePending())
        return;
    NomeLista->clear();
    showPanel(PnListaEmail, NomeLista);
}

void TCadastroCliente::SigaListaClick()
{
    const QString name = shell::TrimText(NomeLista->text());
    if (name.isEmpty()) {
        shell::tellUser(u", você deve colocar um nome da Lista que será Gerada !!!"_s, ui::clRed);
        NomeLista->setFocus();
        return;
    }
    db::Query& rows = *cur().data;
    const QString nameField = cur().nameField;
    QString line;
    if (rows.isOpen()) {
        const Detached detached(rows);
        for (rows.first(); !rows.eof(); rows.next())
            if (!shell::TrimText(rows.textOf(u"Email"_s)).isEmpty())
                line += rows.textOf(nameField) + u"<"_s + rows.textOf(u"Email"_s) + u">;"_s;
    }
    QString error;
    if (!writeEmailList(hub_, name, line, &error)) {
        if (!error.isEmpty())
            shell::tellUser(u", não foi possível gravar a Lista "_s + error, ui::clRed, u"ERRO"_s);
        return;
    }
    shell::tellUser(u", Arquivo ["_s + emailListFile(name) + u"] Gerado na Pasta ["_s + emailListFolder(hub_)
                        + u"] !!!"_s, ui::clGreen);
    hidePanels();
}

} // namespace parties::internal
