// The price choice of the workshop screen: the product's four sale prices,
// each shown when its price is visible, one taken by its digit.
#include "workshop/oficinaservico.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace workshop::internal {

using namespace Qt::StringLiterals;

namespace {
const char* const kPrecos[4] = {"PRECOVENDA", "PRECOREVENDA", "PRECOPROMOCAO", "PRECOPROMOCAOREVENDA"};
}

void TOficinaServico::buildPricePanel()
{
    PnEscolherPreco = ui::panel(this, u"PnEscolherPreco"_s);
    PnEscolherPreco->setFrameShape(QFrame::Box);
    auto* v = new QVBoxLayout(PnEscolherPreco);
    v->addWidget(ui::label(PnEscolherPreco, u"LbEscolherPreco"_s, u"Escolha o Preço de Venda"_s));
    const char* nomes[4] = {"PrecoVenda", "PrecoRevenda", "PrecoPromocaoVenda", "PrecoPromocaoRevenda"};
    for (int i = 0; i < 4; ++i) {
        LinhasPreco[i] = ui::label(PnEscolherPreco, QString::fromLatin1(nomes[i]));
        v->addWidget(LinhasPreco[i]);
    }
    v->addWidget(ui::label(PnEscolherPreco, u"LbSuaEscolha"_s, u"Sua Escollha ===>"_s));
    PrecoEscolhido = ui::edit(PnEscolherPreco, u"PrecoEscolhido"_s, 40);
    PrecoEscolhido->installEventFilter(this);
    v->addWidget(PrecoEscolhido);
    PnEscolherPreco->hide();
}

void TOficinaServico::escolherPreco()
{
    namespace cfg = shell::cfg;
    PrecoEscolhido->clear();
    for (QLabel* l : LinhasPreco)
        l->clear();
    db::Query p(&hub_.ZivaraRede);
    if (!p.open(u"select precovenda,precorevenda,precopromocao,precopromocaorevenda from estoque where empresa="_s
                + db::quote(db_->Os.textOf(u"EMPRESA"_s)) + u" and codigo="_s + db::quote(db_->OsDetalhe.textOf(u"CODIGO"_s))
                + u" limit 1"_s)
        || p.isEmpty())
        return;
    const bool visivel[4] = {cfg::get(hub_.settings, cfg::VisivelPrecoVenda), cfg::get(hub_.settings, cfg::VisivelPrecoRevenda),
                             cfg::get(hub_.settings, cfg::VisivelPrecoPromocao),
                             cfg::get(hub_.settings, cfg::VisivelPrecoPromocaoRevenda)};
    const QString nomes[4] = {cfg::get(hub_.settings, cfg::NomePrecoVenda), cfg::get(hub_.settings, cfg::NomePrecoRevenda),
                              cfg::get(hub_.settings, cfg::NomePrecoPromocao),
                              cfg::get(hub_.settings, cfg::NomePrecoPromocaoRevenda)};
    for (int i = 0; i < 4; ++i)
        if (visivel[i])
            LinhasPreco[i]->setText(QString::number(i + 1) + u" - "_s + nomes[i] + u" = "_s
                                    + shell::FormatMaskedNumber(u"#,##0.00"_s, p.field(i).asFloat()));
    mostrarPainel(PnEscolherPreco);
    PrecoEscolhido->setFocus();
}

void TOficinaServico::PrecoEscolhidoTecla(int key)
{
    const int i = key - Qt::Key_1;
    if ((i < 0 || i > 3) && key != Qt::Key_Escape)
        return;
    if (i >= 0 && i <= 3 && !LinhasPreco[i]->text().isEmpty()) {
        db::Query p(&hub_.ZivaraRede);
        if (p.open(u"select "_s + QString::fromLatin1(kPrecos[i]) + u" from estoque where empresa="_s
                   + db::quote(db_->Os.textOf(u"EMPRESA"_s)) + u" and codigo="_s
                   + db::quote(db_->OsDetalhe.textOf(u"CODIGO"_s)) + u" limit 1"_s)
            && !p.isEmpty())
            db_->digitar(db_->OsDetalhe, u"PRECOVENDA"_s, shell::FormatNumberText(p.field(0).asFloat(), 2));
    }
    PnEscolherPreco->hide();
    itens_->refreshCurrent();
    focarColuna(u"QTDE"_s);
}

} // namespace workshop::internal
