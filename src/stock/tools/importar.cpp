// The text import of products and the authorship box of the utility form.
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/dazivid.h"
#include "stock/tools/autoria.h"
#include "stock/tools/importacao.h"
#include "stock/tools/textfile.h"
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock::internal {

using namespace Qt::StringLiterals;

void TAutoria::buildFilial()
{
    PnFilial = ui::panel(this, u"PnFilial"_s);
    auto* v = new QVBoxLayout(PnFilial);
    CkFilial = new QListWidget(PnFilial);
    CkFilial->setObjectName(u"CkFilial"_s);
    for (const QString& entry : {u"Cliente"_s, u"Estoque"_s, u"Fornecedor"_s}) {
        auto* item = new QListWidgetItem(entry, CkFilial);
        item->setCheckState(Qt::Unchecked);
    }
    CkFilial->setFixedSize(300, 3 * CkFilial->sizeHintForRow(0) + 2 * CkFilial->frameWidth() + 6);
    CkFilial->installEventFilter(this);
    v->addWidget(CkFilial);
    PnImportar = ui::label(PnFilial, u"PnImportar"_s);
    PnImportar->setFrameShape(QFrame::Panel);
    PnImportar->setFrameShadow(QFrame::Sunken);
    PnImportar->hide();
    v->addWidget(PnImportar);
    auto* bar = new QHBoxLayout;
    bar->addWidget(addButton(PnFilial, u"SigaFilial"_s, u"(Enter) Siga"_s, &TAutoria::ImportarTxtSiga));
    QPushButton* esc = ui::button(PnFilial, u"SaidaFilial"_s, u"(Esc) Saída"_s);
    connect(esc, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(esc);
    setEscapeButton(esc);
    v->addLayout(bar);
}

void TAutoria::prepareCapturarTxt()
{
    buildFilial();
    showPanel(PnFilial, u"Importar Arquivo Txt"_s);
    CkFilial->setFocus();
}

void TAutoria::MostraCapturarTxt(shell::TFormDazivid& hub, QWidget* parent)
{
    auto* form = new TAutoria(hub, parent);
    form->prepareCapturarTxt();
    form->exec();
}

void TAutoria::ImportarTxtSiga()
{
    const auto checked = CkFilial->findItems(u"Estoque"_s, Qt::MatchExactly);
    if (checked.isEmpty() || checked.first()->checkState() != Qt::Checked)
        return;
    QString definition;
    {
        db::Query q(&hub_.ZivaraRede);
        if (hub_.OpenQueryRetrying(q, hub_.ZivaraRede, u"select estoque from migratxt limit 1"_s, false) && !q.isEmpty())
            definition = q.field(0).asString();
    }
    if (definition.trimmed().isEmpty()) {
        ui::ShowMessageBox(u"Não existe definição dos campos para importação do estoque, defina isso em Configuração Global !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        CkFilial->setFocus();
        return;
    }
    const QString path = txtFile(hub_, u"estoque.txt"_s);
    QStringList lines;
    if (!QFile::exists(path) || !readTextLines(path, lines)) {
        ui::ShowMessageBox(u"Não foi encontrado o arquivo [Estoque.txt] na pasta "_s + hub_.programFolder()
                               + u"\\txt impossível fazer importação !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        CkFilial->setFocus();
        return;
    }
    PnImportar->setText(u"Qtde Importado = 0"_s);
    PnImportar->show();
    const ImportResult done = importProducts(hub_, parseImportDefinition(definition), lines, [this](int counted) {
        PnImportar->setText(u"Qtde Importado = "_s + QString::number(counted));
        PnImportar->repaint();
    });
    if (!done.ok)
        ui::ShowMessageBox(done.error, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
}

// ------------------------------------------------------------ the authorship box

void TAutoria::buildAutor()
{
    PnAutor = ui::panel(this, u"PnAutor"_s);
    auto* v = new QVBoxLayout(PnAutor);
    QLabel* text = ui::label(PnAutor, u"LbAutor"_s,
                             u"Zivara\n\nSistema de gestão comercial para pequenas lojas.\n"
                             "Feito com cuidado por quem trabalha no balcão,\n"
                             "dedicado a todos os lojistas que abrem as portas cedo."_s);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    QPushButton* esc = ui::button(PnAutor, u"SaidaAutor"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(esc);
    v->addWidget(esc, 0, Qt::AlignRight);
}

void TAutoria::prepareLob()
{
    buildAutor();
    showPanel(PnAutor, u" Autoria"_s);
}

void TAutoria::Lob(shell::TFormDazivid& hub, QWidget* parent)
{
    auto* form = new TAutoria(hub, parent);
    form->prepareLob();
    form->exec();
}

} // namespace stock::internal
