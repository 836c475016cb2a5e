// The search and filter panels of the supplier, staff and reseller
// registers, their verbs, and the list ordered by a grid column.
#include "parties/cadastrocliente.h"
#include "parties/cadastroparts.h"
#include "shell/components/registerframe.h"
#include "shell/components/popuppanel.h"
#include "platform/ui/form.h"
#include "platform/db/query.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace parties::internal {

using namespace Qt::StringLiterals;

namespace {

const std::vector<shell::PanelEdit> kSupplierFilter = {
    {u"EdNomeCliente"_s, u"Nome do Fornecedor"_s}, {u"EdTipoCliente"_s, u"Qualidade"_s}, {u"EdEmpresa"_s, u"Empresa"_s},
    {u"EdCGC"_s, u"C.N.P.J."_s},                   {u"FiltroBairro"_s, u"Bairro"_s},     {u"EdAtividade"_s, u"Atividade"_s},
    {u"EdCidade"_s, u"Cidade"_s},                  {u"EdUF"_s, u"Sigla  do Estado "_s},
    {u"InicioFiltro"_s, u"Dia/Mês Início"_s, u"00/00"_s}, {u"FimFiltro"_s, u"Dia/Mês Fim"_s, u"00/00"_s},
};
const std::vector<shell::PanelEdit> kStaffFilter = {
    {u"EdFtNome"_s, u"Nome"_s},          {u"EdFtCliente"_s, u"Cliente"_s},
    {u"EdFtSetor"_s, u"Setor"_s},        {u"EdFtFuncao"_s, u"Função"_s},
    {u"EdFtEmpresa"_s, u"Empresa"_s},    {u"EdFtIdentidade"_s, u"Identidade"_s},
    {u"AniversarioInicio"_s, u"Aniversário Início"_s, u"00/00"_s}, {u"AniversarioFim"_s, u"Aniversário Fim"_s, u"00/00"_s},
    {u"AdmissaoInicio"_s, u"Admissão Início"_s, u"00/00/0000"_s}, {u"AdmissaoFim"_s, u"Admissão Fim"_s, u"00/00/0000"_s},
};

// A floating filter panel: its title and its boxes two to a row.
QGridLayout* filterPanel(QFrame* panel, const QString& title, const std::vector<shell::PanelEdit>& boxes,
                         QHash<QString, QLineEdit*>& edits, QObject* filter)
{
    auto* grid = new QGridLayout(panel);
    grid->addWidget(ui::label(panel, u"Titulo"_s + panel->objectName(), title), 0, 0, 1, 4);
    shell::addCaptionedEdits(grid, 1, 2, boxes, filter, edits);
    return grid;
}

} // namespace

void TCadastroCliente::buildSearchPanel()
{
    PnPesquisar = shell::popupPanel(this, u"PnPesquisar"_s);
    LbPesquisar = ui::label(PnPesquisar, u"LbPesquisar"_s, u"Nome Fantasia"_s);
    EdPesquisar = ui::edit(PnPesquisar, u"EdPesquisar"_s, 260);
    EdPesquisar->installEventFilter(this);
    using namespace ui::layout;
    Column{LbPesquisar, EdPesquisar}.attachTo(PnPesquisar);
}

// The run, Esc and Cancelar buttons of a filter panel (named with the
// suffix), in a row under its boxes.
void TCadastroCliente::addFilterButtons(QFrame* panel, const QString& suffix, int row)
{
    const auto buttons = shell::panelButtons(panel, {{u"BtFiltrar"_s + suffix, u"Siga"_s, {}, [this] { FiltrarClick(); }},
                                                     {u"BtFiltro"_s + suffix + u"Saida"_s, u"Esc"_s, {}, [this] { hidePanels(); }},
                                                     {u"BtFiltro"_s + suffix + u"Cancelar"_s, u"Cancelar"_s, {},
                                                      [this] { CancelarFiltroClick(); }}});
    using namespace ui::layout;
    static_cast<QGridLayout*>(panel->layout())
        ->addLayout(Row{Stretch{}, buttons[0], buttons[1], buttons[2]}.create(), row, 0, 1, 4);
}

void TCadastroCliente::buildFilterPanel()
{
    PnFiltro = shell::popupPanel(this, u"PnFiltro"_s);
    QGridLayout* grid = filterPanel(PnFiltro, u"Filtrar Fornecedor"_s, kSupplierFilter, filterEdits, this);
    addFilterButtons(PnFiltro, {}, grid->rowCount());
}

void TCadastroCliente::buildStaffFilterPanel()
{
    PnFiltroVendedor = shell::popupPanel(this, u"PnFiltroVendedor"_s);
    QGridLayout* grid = filterPanel(PnFiltroVendedor, u"Filtrar Funcionário"_s, kStaffFilter, staffFilterEdits, this);
    // The admission dates take their calendars beside them.
    for (const char16_t* name : {u"AdmissaoInicio", u"AdmissaoFim"}) {
        QLineEdit* e = staffFilterEdits.value(QString::fromUtf16(name));
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(e), &row, &column, &rows, &columns);
        grid->removeWidget(e);
        auto* box = new QHBoxLayout;
        box->addWidget(e);
        box->addWidget(shell::calendarButton(hub_, this, PnFiltroVendedor, e, {}));
        grid->addLayout(box, row, column);
    }
    CkAtivo = new QCheckBox(u"Funcionário Ativo"_s, PnFiltroVendedor);
    CkAtivo->setObjectName(u"CkAtivo"_s);
    CkAtivo->setChecked(true);
    CkDemitido = new QCheckBox(u"Funcionário Demitido"_s, PnFiltroVendedor);
    CkDemitido->setObjectName(u"CkDemitido"_s);
    const int row = grid->rowCount();
    grid->addWidget(CkAtivo, row, 0, 1, 2);
    grid->addWidget(CkDemitido, row, 2, 1, 2);
    addFilterButtons(PnFiltroVendedor, u"Vendedor"_s, row + 1);
}

void TCadastroCliente::PesquisarClick()
{
    EdPesquisar->clear();
    showPanel(PnPesquisar, EdPesquisar);
}

void TCadastroCliente::LocalizarClick()
{
    const QString typed = shell::TrimText(EdPesquisar->text());
    db::Query& q = *cur().data;
    if (!typed.isEmpty() && q.isOpen() && savePending())
        q.locate(cur().nameField, {typed}, true, true);
    hidePanels();
    showRow();
}

void TCadastroCliente::FiltroClick()
{
    if (mode_ == Mode::Log) {
        showPanel(PnFiltroLog, LogFiltroOperacao);
        FiltroOn->setEnabled(true);
        FiltroOff->setEnabled(true);
    } else if (mode_ == Mode::Staff || mode_ == Mode::Resellers)
        showPanel(PnFiltroVendedor, staffFilterEdits.value(u"EdFtNome"_s));
    else
        showPanel(PnFiltro, filterEdits.value(u"EdNomeCliente"_s));
}

void TCadastroCliente::FiltrarClick()
{
    if (mode_ == Mode::Log)
        return runLogFilter();
    if (mode_ == Mode::None || !savePending())
        return;
    Filter* active = nullptr;
    QString table;
    if (mode_ == Mode::Staff || mode_ == Mode::Resellers) {
        auto v = [this](const char* name) { return staffFilterEdits.value(QString::fromLatin1(name))->text(); };
        StaffFilterFields in;
        in.nameColumn = mode_ == Mode::Resellers ? u"Fantasia"_s : u"Nome"_s;
        in.nome = v("EdFtNome");
        if (staffFilterEdits.value(u"EdFtCliente"_s)->isVisibleTo(this))
            in.cliente = v("EdFtCliente");
        in.setor = v("EdFtSetor");
        in.funcao = v("EdFtFuncao");
        in.empresa = v("EdFtEmpresa");
        in.identidade = v("EdFtIdentidade");
        in.ativo = CkAtivo->isChecked();
        in.demitido = CkDemitido->isChecked();
        in.birthdayFrom = v("AniversarioInicio");
        in.birthdayTo = v("AniversarioFim");
        in.admissionFrom = v("AdmissaoInicio");
        in.admissionTo = v("AdmissaoFim");
        if (mode_ == Mode::Resellers) {
            // The boxes of columns a reseller has not stay out.
            in.cliente.clear();
            in.funcao.clear();
            in.empresa.clear();
            in.admissionFrom.clear();
            in.admissionTo.clear();
            resellerFilter = buildStaffFilter(in);
            active = &resellerFilter;
            table = u"revenda"_s;
        } else {
            staffFilter = buildStaffFilter(in);
            active = &staffFilter;
            table = u"vendedor"_s;
        }
    } else {
        auto v = [this](const char* name) { return filterEdits.value(QString::fromLatin1(name))->text(); };
        SupplierFilterFields in;
        in.nome = v("EdNomeCliente");
        in.tipo = v("EdTipoCliente");
        in.empresa = v("EdEmpresa");
        in.cgc = v("EdCGC");
        in.bairro = v("FiltroBairro");
        in.atividade = v("EdAtividade");
        in.cidade = v("EdCidade");
        in.uf = v("EdUF");
        in.foundedFrom = v("InicioFiltro");
        in.foundedTo = v("FimFiltro");
        supplierFilter = buildSupplierFilter(in);
        active = &supplierFilter;
        table = u"fornec"_s;
    }
    const bool on = !active->condition.isEmpty();
    if (on)
        load(u"select * from "_s + table + u" where "_s + active->condition + u" order by "_s + sortColumn);
    FiltroOn->setVisible(on);
    FiltroOff->setVisible(!on);
    setCaption();
    drawTitles();
    hidePanels();
}

void TCadastroCliente::CancelarFiltroClick()
{
    if (mode_ == Mode::None || !savePending())
        return;
    if (mode_ == Mode::Resellers) {
        resellerFilter = {};
        load(u"select * from revenda order by "_s + sortColumn);
        setWindowTitle(QString::number(Revenda.recordCount()) + u" Revendas"_s);
    } else if (mode_ == Mode::Log) {
        if (Log.isOpen())
            load(u"select * from "_s + scratchTable + u" order by "_s + sortColumn);
        setCaption();
        drawTitles();
    } else if (mode_ == Mode::Staff) {
        staffFilter = {};
        load(u"select * from vendedor order by "_s + sortColumn + u" limit 0,500"_s);
        setWindowTitle(QString::number(Vendedor.recordCount()) + u" Funcionários"_s);
    } else {
        supplierFilter = {};
        load(u"select * from fornec order by "_s + sortColumn);
        setWindowTitle(QString::number(Fornec.recordCount()) + u" Fornecedores"_s);
    }
    FiltroOn->setVisible(false);
    FiltroOff->setVisible(true);
    hidePanels();
}

void TCadastroCliente::TituloClick(int column)
{
    if (mode_ == Mode::None)
        return;
    Register& r = cur();
    const QString field = r.model->fieldName(column);
    if (field.isEmpty() || !r.data->isOpen())
        return;
    if (!savePending())
        return;
    sortColumn = field;
    if (mode_ == Mode::Log)
        load(u"select * from "_s + scratchTable + u" order by "_s + field + u" limit 0,500"_s);
    else if (mode_ == Mode::Resellers)
        load(u"select * from revenda "_s
             + (resellerFilter.condition.isEmpty() ? QString() : u"where "_s + resellerFilter.condition + u" "_s) + u"order by "_s + field
             + u" limit 0,500"_s);
    else if (mode_ == Mode::Staff && !staffFilter.condition.isEmpty())
        load(u"select * from vendedor where "_s + staffFilter.condition + u" order by "_s + field);
    else if (mode_ == Mode::Staff)
        load(u"select * from vendedor order by "_s + field + u" limit 0,500"_s);
    else
        load(u"select * from fornec "_s
             + (supplierFilter.condition.isEmpty() ? QString() : u"where "_s + supplierFilter.condition + u" "_s) + u"order by "_s + field
             + u" limit 0,500"_s);
    drawTitles();
}

} // namespace parties::internal
