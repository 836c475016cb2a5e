// The pending-orders search of the workshop screen.
#include "workshop/oficinapendente.h"
#include "workshop/oficinaservico.h"
#include "workshop/listagensoficina.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registergrid.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {
// A typed date ("dd/mm/yy", "dd/mm/yy hh:mm"): empty when nothing is typed.
QString digitado(const QLineEdit* e)
{
    QString t = e->text();
    t.remove(u'_').remove(u'/').remove(u':');
    return t.trimmed().isEmpty() ? QString() : e->text().trimmed();
}
} // namespace

TOficinaPendente::TOficinaPendente(shell::HubContext& hub, TOficinaServico& tela)
    : ui::Screen(&tela), Os(&hub.ZivaraRede), hub_(hub), tela_(tela)
{
    setObjectName(u"OficinaPendente"_s);
    setWindowTitle(u"Relação de Serviços"_s);
    auto* strip = new QGridLayout;
    auto check = [this](const QString& name, const QString& caption, bool on) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        c->setChecked(on);
        c->installEventFilter(this);
        connect(c, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { BuscaFiltro(); }); });
        return c;
    };
    CkServico = check(u"CkServico"_s, u"Serviço"_s, true);
    CkOrcamento = check(u"CkOrcamento"_s, u"Orçamento"_s, true);
    CkPendente = check(u"CkPendente"_s, u"Pendentes"_s, false);
    CkExecutado = check(u"CkExecutado"_s, u"Executados"_s, false);
    CkPreventiva = check(u"CkPreventiva"_s, u"Preventiva"_s, false);
    CkAtrazado = check(u"CkAtrazado"_s, u"Atrasado"_s, false);
    int col = 0;
    for (QCheckBox* c : {CkServico, CkOrcamento, CkPendente, CkExecutado, CkPreventiva, CkAtrazado})
        strip->addWidget(c, 0, col++);
    CbEmpresa = ui::combo(this, u"CbEmpresa"_s);
    CbTipoServico = ui::combo(this, u"CbTipoServico"_s);
    hub_.lists().FillComboFromTable(CbEmpresa, hub_.ZivaraRede, u"empresa"_s, u"Descricao"_s, QString(), QString(), true, true);
    hub_.lists().FillComboFromTable(CbTipoServico, hub_.ZivaraRede, u"tiposer"_s, u"Descricao"_s, QString(), QString(), true, true);
    for (QComboBox* b : {CbEmpresa, CbTipoServico}) {
        b->installEventFilter(this);
        connect(b, &QComboBox::activated, this, [this] { ui::runGuarded([this] { BuscaFiltro(); }); });
    }
    struct Campo {
        QLineEdit** e;
        const char* nome;
        QString legenda;
        const char* mascara;
    };
    const Campo campos[] = {
        {&ClienteBusca, "ClienteBusca", u"Cliente"_s, nullptr},
        {&NotaFiscalBusca, "NotaFiscalBusca", u"NF"_s, nullptr},
        {&PlacaBusca, "PlacaBusca", tela.legendaPlaca().isEmpty() ? u"Placa"_s : tela.legendaPlaca(), nullptr},
        {&NumeroBusca, "NumeroBusca", u"Número"_s, ">aa-00000000/00;_"},
        {&DataBusca, "DataBusca", u"Data"_s, "00/00/00;_"},
        {&InicioBusca, "InicioBusca", u"Conclusão Ínicio"_s, "00/00/00 00:00;_"},
        {&FimBusca, "FimBusca", u"Conclusão Fim"_s, "00/00/00 00:00;_"},
        {&FuncionarioBusca, "FuncionarioBusca", u"Funcionário"_s, nullptr},
    };
    int n = 0;
    for (const Campo& c : campos) {
        *c.e = ui::edit(this, QString::fromLatin1(c.nome));
        if (c.mascara)
            (*c.e)->setInputMask(QString::fromLatin1(c.mascara));
        (*c.e)->installEventFilter(this);
        strip->addWidget(ui::label(this, u"Lb"_s + QString::fromLatin1(c.nome), c.legenda), 1 + n / 4, (n % 4) * 2);
        strip->addWidget(*c.e, 1 + n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    LbEmpresa = ui::label(this, u"LbEmpresa"_s, u"Empresa"_s);
    strip->addWidget(LbEmpresa, 3, 0);
    strip->addWidget(CbEmpresa, 3, 1);
    strip->addWidget(ui::label(this, u"LbTipoServico"_s, u"Situação"_s), 3, 2);
    strip->addWidget(CbTipoServico, 3, 3);
    SigaBusca = ui::button(this, u"SigaBusca"_s, u"Enter"_s, Qt::NoFocus);
    SigaBusca->setToolTip(u"Transfere"_s);
    VeiculoSaida = ui::button(this, u"VeiculoSaida"_s, u"Esc"_s, Qt::NoFocus);
    VeiculoSaida->setToolTip(u"Saída "_s);
    strip->addWidget(SigaBusca, 3, 4);
    strip->addWidget(VeiculoSaida, 3, 5);
    connect(SigaBusca, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { escolher(); }); });
    connect(VeiculoSaida, &QPushButton::clicked, this, [this] { close(); });
    // The listings of the rows found.
    const OficinaConfig& c = tela.config();
    strip->addWidget(criaPainelListagens(hub_, *this, {tela.legendaPlaca().isEmpty() ? u"Placa"_s : tela.legendaPlaca(), c.labelModelo,
                                                       c.labelChassi, c.labelMarca, c.labelAno, c.labelCor}),
                     3, 6);

    model_ = new ui::QueryGridModel(this);
    model_->bind(Os, {{.field = u"NUMERO"_s, .title = u"Número"_s},
                      {.field = u"NF"_s, .title = u"NF"_s},
                      {.field = u"TIPOSERVICO"_s, .title = u"Situação"_s},
                      {.field = u"DATA"_s, .title = u"Data"_s, .alignment = Qt::AlignCenter},
                      {.field = u"CLIENTE"_s, .title = u"Cliente"_s},
                      {.field = u"PLACA"_s, .title = tela.legendaPlaca().isEmpty() ? u"Placa"_s : tela.legendaPlaca()},
                      {.field = u"PREVISAOSERVICO"_s, .title = u"Previsão"_s, .alignment = Qt::AlignCenter},
                      {.field = u"CONCLUSAOSERVICO"_s, .title = u"Conclusão"_s, .alignment = Qt::AlignCenter},
                      {.field = u"VENDEDOR"_s, .title = u"Técnico"_s},
                      {.field = u"operador"_s, .title = u"Operador"_s}});
    DbgBusca = shell::browseGrid(this, u"DbgBusca"_s, model_, {110, 50, 80, 70, 200, 80, 110, 110, 90, 80}, this);
    DbgBusca->setToolTip(u"Duplo Click Transfere Para Tela de Geração de Serviço"_s);
    // A title click lists by that column ascending; the filters that follow
    // list by it descending.
    connect(DbgBusca->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ui::runGuarded([this, coluna] { ordenarPor(coluna); });
    });
    connect(DbgBusca, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { escolher(); }); });
    Detalhe = ui::label(this, u"Detalhe"_s);
    Os.events.afterScroll = [this](db::Query&) { mostrarLinha(); };

    auto* v = new QVBoxLayout(this);
    v->addLayout(strip);
    v->addWidget(DbgBusca, 1);
    v->addWidget(Detalhe);
    resize(980, 600);

    const bool multi = cfg::get(hub_.settings, cfg::MultiEmpresa);
    CbEmpresa->setVisible(multi);
    LbEmpresa->setVisible(multi);
    const int i = CbEmpresa->findText(cfg::get(hub_.settings, cfg::EmpresaPadrao));
    if (multi && i >= 0)
        CbEmpresa->setCurrentIndex(i);
    BuscaFiltro();
}

TOficinaPendente::~TOficinaPendente() { hide(); }

// Each typed text matches the beginning of its column, bound as a pattern
// with its wildcards escaped.
void TOficinaPendente::BuscaFiltro()
{
    QStringList e;
    QString d;
    auto comeca = [](const QString& campo, const QString& texto) {
        return campo + u" like "_s + db::quote(db::likeText(texto) + u"%"_s);
    };
    const QDate hoje = shell::ParseDateText(cfg::get(hub_.settings, cfg::DataDisplay));
    if (CkPreventiva->isChecked()) {
        e << u"operador='Devezi'"_s;
        d += u"(Preventiva)"_s;
    } else
        e << u"Data<="_s + db::quote(hoje.toString(u"yyyy-MM-dd"_s));
    const bool servico = CkServico->isChecked(), orcamento = CkOrcamento->isChecked();
    if (servico && !orcamento) {
        e << data::kindIn({data::MovementKind::OS}, u"Tipo");
        d += u"(OS)"_s;
    }
    if (const QString t = digitado(DataBusca); !t.isEmpty()) {
        e << u"Data="_s + db::quote(shell::ParseDateText(t).toString(u"yyyy-MM-dd"_s));
        d += u"(Data="_s + t + u")"_s;
    }
    if (const QString t = FuncionarioBusca->text().trimmed().toUpper(); !t.isEmpty()) {
        e << comeca(u"vendedor"_s, t);
        d += u"(Funcionário="_s + t + u")"_s;
    }
    if (const QString t = CbTipoServico->currentText().trimmed(); !t.isEmpty()) {
        e << comeca(u"TipoServico"_s, t);
        d += u"(Situação="_s + t + u")"_s;
    }
    if (const QString t = CbEmpresa->currentText().trimmed(); !t.isEmpty() && !CbEmpresa->isHidden()) {
        e << u"Empresa="_s + db::quote(t);
        d += u"(Empresa="_s + t + u")"_s;
    } else if (!CbEmpresa->isHidden())
        e << u"Empresa<>''"_s;
    if (const QString t = PlacaBusca->text().trimmed().toUpper(); !t.isEmpty()) {
        e << comeca(u"Placa"_s, t);
        d += u"("_s + tela_.legendaPlaca() + u"="_s + t + u")"_s;
    }
    if (const QString t = NotaFiscalBusca->text().trimmed().toUpper(); !t.isEmpty()) {
        e << comeca(u"NF"_s, t);
        d += u"(Nota Fiscal="_s + t + u")"_s;
    }
    if (const QString t = ClienteBusca->text().trimmed().toUpper(); !t.isEmpty()) {
        e << comeca(u"Cliente"_s, t);
        d += u"(Cliente="_s + t + u")"_s;
    }
    if (CkPendente->isChecked() && !CkExecutado->isChecked()) {
        e << u"(ConclusaoServico is null or ConclusaoServico='')"_s;
        d += u"(Pendente Conclusão)"_s;
    }
    if (CkExecutado->isChecked() && !CkPendente->isChecked()) {
        e << u"ConclusaoServico>'1900-01-01 00:01'"_s;
        d += u"(Concluído)"_s;
    }
    if (CkAtrazado->isChecked()) {
        e << u"(previsaoservico<"_s + db::quote(hoje.toString(u"yyyy-MM-dd"_s)) + u" and conclusaoservico is null)"_s;
        d += u"(Atrazado)"_s;
    }
    if (orcamento && !servico) {
        e << data::kindIn({data::MovementKind::Orcamento}, u"Tipo");
        d += u"(Orçamento)"_s;
    } else if (orcamento && servico) {
        e << u"("_s + data::kindIn({data::MovementKind::Orcamento, data::MovementKind::OS}, u"Tipo") + u")"_s;
        d += u"(Orçamento e Serviço)"_s;
    } else if (!servico)
        e << u"1=0"_s;  // neither kind: no row
    auto momento = [](const QString& t) {
        const QDateTime m(shell::ParseDateText(t.left(8)), QTime::fromString(t.mid(9, 5), u"HH:mm"_s));
        return db::quote(m.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    };
    if (const QString t = digitado(InicioBusca); !t.isEmpty()) {
        e << u"ConclusaoServico>="_s + momento(t);
        d += u"(Conclusão>="_s + t + u")"_s;
    }
    if (const QString t = digitado(FimBusca); !t.isEmpty()) {
        e << u"ConclusaoServico<="_s + momento(t);
        d += u"(Conclusão<="_s + t + u")"_s;
    }
    filtro_ = e.isEmpty() ? QString() : u" where "_s + e.join(u" and "_s);
    descricao_ = d;
    Os.open(u"select * from os"_s + filtro_ + u" order by "_s + ordem_ + u" desc"_s);
    model_->reload();
    mostrarLinha();
}

void TOficinaPendente::ordenarPor(int coluna)
{
    const QString campo = model_->fieldName(coluna);
    if (!db::isPlainTableName(campo))
        return;
    ordem_ = campo;
    Os.open(u"select * from os"_s + filtro_ + u" order by "_s + ordem_);
    model_->reload();
    mostrarLinha();
}

void TOficinaPendente::mostrarLinha()
{
    if (!Os.isOpen() || Os.isEmpty()) {
        Detalhe->clear();
        return;
    }
    Detalhe->setText(u"Total "_s + cfg::get(hub_.settings, cfg::GlobalMoeda) + u" "_s
                     + shell::FormatNumberText(Os.numberOf(u"TOTAL"_s), 2) + u"  Defeito Reclamado: "_s
                     + Os.textOf(u"DEFEITORECLAMADO"_s) + u"  Obs.: "_s + Os.textOf(u"OBSERVACAO"_s));
}

void TOficinaPendente::escolher()
{
    if (!Os.isOpen() || Os.isEmpty())
        return;
    if (!tela_.CbEmpresa->isHidden()) {
        const int i = tela_.CbEmpresa->findText(Os.textOf(u"EMPRESA"_s));
        if (i >= 0)
            tela_.CbEmpresa->setCurrentIndex(i);
    }
    tela_.setNumero(Os.textOf(u"NUMERO"_s));
    close();
}

void TOficinaPendente::sairLimpando()
{
    tela_.OsNumero->clear();
    close();
}

bool TOficinaPendente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        sairLimpando();
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    ui::runGuarded([&] {
        if (watched == DbgBusca) {
            escolher();
            return;
        }
        if (watched == NumeroBusca && NumeroBusca->text().remove(u'-').remove(u'/').trimmed().size() > 0) {
            if (Os.locate(u"NUMERO"_s, {NumeroBusca->displayText()})) {
                DbgBusca->setFocus();
                return;
            }
            ui::ShowMessageBox(cfg::get(hub_.settings, cfg::ApelidoUsuario) + u", o número do Documento ["_s
                                   + NumeroBusca->displayText() + u"] não foi encontrado."_s,
                               u"Atenção"_s, u"OK"_s);
        } else if (qobject_cast<QLineEdit*>(watched) && !digitado(static_cast<QLineEdit*>(watched)).isEmpty()
                   && watched != InicioBusca) {
            BuscaFiltro();
            if (!Os.isEmpty()) {
                DbgBusca->setFocus();
                return;
            }
        }
        focusNextChild();
    });
    return true;
}

} // namespace workshop::internal
