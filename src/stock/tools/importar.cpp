// The text import of products, the authorship box and the message of the
// day of the utility form.
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "stock/tools/autoria.h"
#include "stock/tools/importacao.h"
#include "stock/tools/textfile.h"
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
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
    // ImportarTxtSiga finds its entry by the exact text "Estoque", so a change of wording here
    // must be made there too.
    for (const QString& entry : {u"Cliente"_s, u"Estoque"_s, u"Fornecedor"_s}) {
        auto* item = new QListWidgetItem(entry, CkFilial);
        item->setCheckState(Qt::Unchecked);
    }
    // Needs the entries in place, since the row height is taken from the first one. With rows of
    // 20 and a frame of 1 the height is 3 * 20 + 2 + 6 = 68; the 3 has to follow the number of
    // entries.
    CkFilial->setFixedSize(300, 3 * CkFilial->sizeHintForRow(0) + 2 * CkFilial->frameWidth() + 6);
    CkFilial->installEventFilter(this);
    v->addWidget(CkFilial);
    PnImportar = ui::label(PnFilial, u"PnImportar"_s);
    PnImportar->setFrameShape(QFrame::Panel);
    PnImportar->setFrameShadow(QFrame::Sunken);
    // Appears when an import begins and then carries the running count.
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

// Passed to runForm as the step that fills the form. The panel must be built before showPanel and
// setFocus can use it.
void TAutoria::prepareCapturarTxt()
{
    buildFilial();
    showPanel(PnFilial, u"Importar Arquivo Txt"_s);
    CkFilial->setFocus();
}

void TAutoria::MostraCapturarTxt(shell::HubContext& hub, QWidget* parent)
{
    runForm(hub, parent, &TAutoria::prepareCapturarTxt);
}

// Checks the tick, the stored definition and the file in that order, and hands over to
// importProducts only when all three are there. Without the tick it returns silently; the other
// two cases show a message and put the focus back on the list.
void TAutoria::ImportarTxtSiga()
{
    const auto checked = CkFilial->findItems(u"Estoque"_s, Qt::MatchExactly);
    if (checked.isEmpty() || checked.first()->checkState() != Qt::Checked)
        return;
    QString definition;
    {
        // The inner block ends this query before the import starts using the same connection. A
        // failed query or an empty table leaves the definition empty, which the next check
        // reports.
        db::Query q(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select estoque from migratxt limit 1"_s, false) && !q.isEmpty())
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
    // A file that is missing and one that cannot be read lead to the same message, which names the
    // folder searched.
    if (!QFile::exists(path) || !readTextLines(path, lines)) {
        ui::ShowMessageBox(u"Não foi encontrado o arquivo [Estoque.txt] na pasta "_s + QFileInfo(path).absolutePath()
                               + u" impossível fazer importação !!!"_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        CkFilial->setFocus();
        return;
    }
    // Puts the count back to zero, as the label may still show an earlier import.
    PnImportar->setText(u"Qtde Importado = 0"_s);
    PnImportar->show();
    // The callback runs inside importProducts, before control returns to the event loop. setText
    // alone would only schedule a redraw, so repaint draws each count at once.
    const ImportResult done = importProducts(hub_, parseImportDefinition(definition), lines, [this](int counted) {
        PnImportar->setText(u"Qtde Importado = "_s + QString::number(counted));
        PnImportar->repaint();
    });
    // After an error the label still shows how many lines were finished before the one that
    // failed. A successful import gives no message beyond that count.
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
    // The button serves for the mouse and for the Escape key alike.
    setEscapeButton(esc);
    v->addWidget(esc, 0, Qt::AlignRight);
}

void TAutoria::prepareLob()
{
    buildAutor();
    showPanel(PnAutor, u" Autoria"_s);
}

void TAutoria::Lob(shell::HubContext& hub, QWidget* parent) { runForm(hub, parent, &TAutoria::prepareLob); }

// ------------------------------------------------------------ the message of the day

void TAutoria::buildPapiro()
{
    // The label and the button get no layout here, because their places depend on the length of
    // the text, which prepareProverbios loads later.
    PnPapiro = ui::panel(this, u"PnPapiro"_s);
    PnPapiro->setStyleSheet(u"#PnPapiro { background: #f6edd4; }"_s);
    LbPapiro = ui::label(PnPapiro, u"LbPapiro"_s);
    LbPapiro->setWordWrap(true);
    LbPapiro->setMaximumWidth(520);
    QFont font = LbPapiro->font();
    font.setPointSize(12);
    LbPapiro->setFont(font);
    QPushButton* enter = ui::button(PnPapiro, u"SigaProverbios"_s, u"Enter"_s);
    connect(enter, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(enter);
}

// Works from the inside out: the text sets the label's size, the label sets the panel's, and the
// panel sets where the button and the label go. If no row is found the label stays empty and the
// minimum sizes still give a usable panel.
void TAutoria::prepareProverbios(int offset)
{
    buildPapiro();
    db::Query q(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, u"select Descricao from biblia order by rand() limit 1"_s, false)
        && !q.isEmpty())
        LbPapiro->setText(q.field(0).asString());
    // The label's own size: one line up to 520 wide, then as many as it takes.
    const int lineWidth = std::min(520, LbPapiro->fontMetrics().horizontalAdvance(LbPapiro->text()) + 8);
    LbPapiro->resize(lineWidth, LbPapiro->heightForWidth(lineWidth));
    // A label of 400x40 gives a panel of 600x175, since twice 40 is below the minimum height. An
    // 80x25 button then goes to (450, 137) and the label to (100, 45).
    const int h = std::max(2 * LbPapiro->height(), 175), w = std::max(LbPapiro->width() * 3 / 2, 300);
    PnPapiro->setFixedSize(w, h);
    // The button is not kept as a member, so it is found by the name buildPapiro gave it.
    QPushButton* enter = PnPapiro->findChild<QPushButton*>(u"SigaProverbios"_s);
    enter->adjustSize();
    enter->move(w - 70 - enter->width(), h - 13 - enter->height());
    LbPapiro->move((w - LbPapiro->width()) / 2, h / 4 + 2);
    showPanel(PnPapiro, u" Mensagens Bíblicas"_s);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres the form across the screen and in the height left below `offset`. With 1040
    // available from y = 0, an offset of 100 and a panel 175 high, y is 100 + 765 / 2 = 482. The
    // max keeps the form from rising above the offset when the panel is taller than that space.
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + offset + std::max(0, (screen.height() - offset - h) / 2));
    enter->setFocus();
}

// Creates and runs the form directly, because its prepare step takes an offset, unlike those
// handed to runForm.
void TAutoria::DefineProverbios(shell::HubContext& hub, int offset, QWidget* parent)
{
    auto* form = new TAutoria(hub, parent);
    form->prepareProverbios(offset);
    form->exec();
}

} // namespace stock::internal
