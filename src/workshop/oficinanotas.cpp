// The workshop's page notes laid out on the report layer: each note is made
// of the same blocks (company heading, number box, customer rows, object
// rows, the order's facts, the item table, the observation and text boxes,
// signatures and totals), placed in millimetres as the paper has them.
#include "workshop/oficinanotas.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QDate>
#include <QPen>
#include <QPolygonF>
#include <cmath>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPageSize>

namespace workshop::internal {

using namespace Qt::StringLiterals;
using report::Align;
using report::BandField;

// Money with two fixed places, whatever number of decimals the settings hold.
QString dinheiro(double v) { return shell::FormatMaskedNumber(u"#,##0.00"_s, v); }

namespace {

using Campos = std::vector<BandField>;

// The base of the field builders: regra, memoCampo and figura call it and then set what differs.
// Positions and width are in millimetres and pontos is the font size. No height is set here.
BandField texto(const QString& nome, const QString& valor, double left, double top, double width, double pontos = 0,
                bool negrito = false, Align align = Align::Left)
{
    BandField f;
    f.name = nome;
    f.text = valor;
    f.left = left;
    f.top = top;
    f.width = width;
    f.fontSize = pontos;
    f.bold = negrito;
    f.align = align;
    return f;
}

// A rule across (height 0) or down (width 0).
BandField regra(const QString& nome, double left, double top, double width, double height = 0)
{
    BandField f = texto(nome, {}, left, top, width);
    f.rule = true;
    f.height = height;
    return f;
}

// A wrapping text box of fixed height. It starts without text; the caller either assigns some at
// once or has it written later by name through setTexto.
BandField memoCampo(const QString& nome, double left, double top, double width, double height, double pontos)
{
    BandField f = texto(nome, {}, left, top, width, pontos);
    f.wrap = true;
    f.height = height;
    return f;
}

// A picture field whose painter keeps its own QImage, captured by value, so the drawing stays
// valid after the caller's image is gone. The image is stretched to the box. A null image makes
// the field invisible, which is how the layouts reserve places for pictures that setFigura
// supplies later.
BandField figura(const QString& nome, const QImage& imagem, double left, double top, double width, double height)
{
    BandField f = texto(nome, {}, left, top, width);
    f.height = height;
    auto d = std::make_shared<report::BandDrawing>();
    d->paint = [imagem](QPainter& p, const QRectF& box) {
        if (!imagem.isNull())
            p.drawImage(box, imagem);
    };
    f.drawing = d;
    f.visible = !imagem.isNull();
    return f;
}

// Gives an empty text when the query lacks the column or its value is null, so a caption is then
// followed by nothing. With hora the time is printed too.
QString dataDe(const db::Query& q, const QString& campo, bool hora)
{
    if (!q.hasField(campo) || q.fieldByName(campo).isNull())
        return {};
    if (!hora)
        return q.fieldByName(campo).asDate().toString(u"dd/MM/yyyy"_s);
    const QDateTime m = q.fieldByName(campo).asDateTime();
    return m.isValid() ? m.toString(u"dd/MM/yyyy hh:mm"_s) : QString();
}

// Block A: logo, company name and the two address lines, ruled below.
void blocoA(Campos& f, double top, const QString& s)
{
    // As in the other blocks, top moves the whole block and s is added to the names, so two copies
    // on one page can be addressed apart. With top 52.9 and s "1" this logo becomes Imagem1 at
    // 54.5 mm. The company texts are left empty here.
    f.push_back(figura(u"Imagem"_s + s, {}, 1.3, top + 1.6, 41.5, 17.2));
    f.push_back(texto(u"EmpresaVenda"_s + s, {}, 44.7, top + 3.2, 103.7, 12, true, Align::Center));
    f.push_back(texto(u"QrDados"_s + s, {}, 44.7, top + 10.1, 103.7, 0, false, Align::Center));
    f.push_back(texto(u"QrMensagem"_s + s, {}, 44.7, top + 14.3, 103.7, 0, false, Align::Center));
    f.push_back(regra(u"Regra19"_s + s, 0, top + 19, 205.9));
    f.push_back(regra(u"RegraA1"_s + s, 43.7, top, 0, 19));
    f.push_back(regra(u"RegraA2"_s + s, 149.2, top, 0, 19));
}

// Block B: the number box at the right of the heading.
void blocoB(Campos& f, double top, const QString& s, const db::Query& os, const QString& titulo, bool versao)
{
    f.push_back(texto(u"QrNome"_s + s, titulo, 149.8, top + 0.5, 46.8, 0, true, Align::Center));
    f.push_back(texto(u"Numero"_s + s, os.textOf(u"NUMERO"_s), 149.8, top + 4.2, 46.8, 9, true, Align::Center));
    f.push_back(regra(u"RegraB"_s + s, 149.2, top + 9.5, 56.7));
    f.push_back(texto(u"LbData"_s + s, u"Data:"_s, 150.5, top + 10.3, 12));
    f.push_back(texto(u"DataVenda"_s + s, dataDe(os, u"DATA"_s, false), 163, top + 10.3, 33));
    f.push_back(texto(u"LbEmissao"_s + s, u"Emissão:"_s, 150.5, top + 13.5, 12));
    // The issue date is the day on which the layout is built, not a date of the order.
    f.push_back(texto(u"QrEmissao"_s + s, QDate::currentDate().toString(u"dd/MM/yyyy"_s), 163, top + 13.5, 33));
    // Notes laid out without the version simply have no QrVersao field, and antesDeImprimir
    // writing to it then has no effect.
    if (versao) {
        f.push_back(texto(u"LbVersao"_s + s, u"Versão:"_s, 150.5, top + 16.2, 12));
        f.push_back(texto(u"QrVersao"_s + s, {}, 163, top + 16.2, 33));
    }
}

// Block C: the customer rows.
void blocoC(Campos& f, double top, const QString& s, const db::Query& os, bool fechado)
{
    f.push_back(texto(u"LbNome"_s + s, u"Nome:"_s, 2.1, top + 20.6, 12, 0, true));
    // The + binds tighter than the ?:, so the suffix goes to Cliente and QrCliente stays bare. The
    // closed note has a single copy. Its name is left empty for antesDeImprimir to take from the
    // customer's record, while the other notes print the name held by the order.
    f.push_back(texto(fechado ? u"QrCliente"_s : u"Cliente"_s + s, fechado ? QString() : os.textOf(u"CLIENTE"_s), 14, top + 20.6, 70));
    f.push_back(texto(u"LbTelefone"_s + s, u"Fone:"_s, 85.2, top + 20.6, 10, 0, true));
    f.push_back(texto(u"QrTelefone"_s + s, {}, 95.5, top + 20.6, 53));
    f.push_back(texto(u"LbContato"_s + s, u"Contato:"_s, 149.8, top + 20.6, 13, 0, true));
    f.push_back(texto(u"QrContato"_s + s, {}, 163, top + 20.6, 42));
    f.push_back(texto(u"LbEndereco"_s + s, u"Endereço:"_s, 2.1, top + 25.4, 14, 0, true));
    // The closed note's address is narrower to make room for the CPF on the same row: it ends at
    // 16.5 + 93 = 109.5 mm and the CPF caption starts at 110.6. As above, QrEnderecoX carries no
    // suffix.
    f.push_back(texto(fechado ? u"QrEnderecoX"_s : u"QrEndereco"_s + s, {}, 16.5, top + 25.4, fechado ? 93 : 188));
    if (fechado) {
        f.push_back(texto(u"LbCpf"_s, u"CPF:"_s, 110.6, top + 25.4, 10, 0, true));
        f.push_back(texto(u"QrCpf"_s, {}, 121, top + 25.4, 50));
    }
}

// Block D: the object rows (captions filled by the filler).
void blocoD(Campos& f, double top, const QString& s, bool descricao)
{
    // In these rows caption and value share one field, so whoever fills them must write the
    // caption again together with the value.
    f.push_back(texto(u"LbPlaca"_s + s, u"Placa:"_s, 2.1, top + 30.2, 82));
    f.push_back(texto(u"LbChassi"_s + s, u"Chassi:"_s, 85.2, top + 30.2, 64));
    f.push_back(texto(u"LbAno"_s + s, u"Ano:"_s, 149.8, top + 30.2, 55));
    f.push_back(texto(u"LbModelo"_s + s, u"Modelo:"_s, 2.1, top + 34.4, 82));
    f.push_back(texto(u"LbMarca"_s + s, u"Marca:"_s, 85.2, top + 34.4, 64));
    f.push_back(texto(u"LbCor"_s + s, u"Cor:"_s, 149.8, top + 34.4, 55));
    // Without this part the layout has no QrDescri from this block, and antesDeImprimir's write to
    // it is ignored unless the layout adds the field itself, as Dupla2 does.
    if (descricao) {
        f.push_back(texto(u"LbDescricao"_s + s, u"Descrição:"_s, 2.1, top + 39.2, 16));
        BandField d = texto(u"QrDescri"_s + s, {}, 19, top + 39.2, 128);
        d.wrap = true;
        d.height = 7.4;
        f.push_back(d);
    }
}

// Block E: who works on it, the dates and the complaint.
void blocoE(Campos& f, double top, const db::Query& os, bool concluido, double defeitoTop, const QString& defeito)
{
    // The names carry no suffix, so this block can stand once on a note. The lower copy of a
    // two-copy note gets its facts from fatosDupla instead.
    f.push_back(texto(u"LbFuncionario"_s, u"Funcionário:"_s, 149.8, top + 39.2, 18, 0, true));
    f.push_back(texto(u"Vendedor"_s, os.textOf(u"VENDEDOR"_s), 168, top + 39.2, 37));
    f.push_back(texto(u"LbPrevisao"_s, u"Previsão:"_s, 149.8, top + 43.2, 18, 0, true));
    f.push_back(texto(u"Previsao"_s, dataDe(os, u"PREVISAOSERVICO"_s, true), 168, top + 43.2, 37));
    if (concluido) {
        f.push_back(texto(u"LbConcluido"_s, u"Concluído:"_s, 149.8, top + 47.1, 18, 0, true));
        f.push_back(texto(u"Concluido"_s, dataDe(os, u"CONCLUSAOSERVICO"_s, true), 168, top + 47.1, 37));
    }
    f.push_back(texto(u"LbDefeito"_s, defeito, 2.1, top + defeitoTop, 27, 0, true));
    // Ends at 29 + 120.4 = 149.4 mm, just short of the right-hand column that starts at 149.8.
    // defeitoTop lets a layout choose the row.
    f.push_back(texto(u"DefeitoReclamado"_s, os.textOf(u"DEFEITORECLAMADO"_s), 29, top + defeitoTop, 120.4));
}

// The facts of the two-copy notes' lower copy.
void fatosDupla(Campos& f, double top, const db::Query& os)
{
    // Caption and value are joined in one field here, unlike in blocoE. Dupla2 reuses this block
    // on its single heading with a top of 4.8, which puts the forecast row at 4.8 + 47.1 = 51.9
    // mm.
    f.push_back(texto(u"LbAutorizado"_s, u"Autorizado p:"_s, 149.8, top + 30.2, 55, 0, true));
    f.push_back(texto(u"LbFuncionario1"_s, u"Funcionário: "_s + os.textOf(u"VENDEDOR"_s), 149.8, top + 34.4, 55));
    f.push_back(texto(u"Situacao"_s, u"Situação: "_s + os.textOf(u"TIPOSERVICO"_s), 149.8, top + 39.2, 55));
    f.push_back(texto(u"PrevisaoConclusao"_s, u"Previsão de Conclusão: "_s + dataDe(os, u"PREVISAOSERVICO"_s, true), 2.1, top + 47.1, 95));
    f.push_back(texto(u"Conclusao"_s, u"Conclusão: "_s + dataDe(os, u"CONCLUSAOSERVICO"_s, true), 100, top + 47.1, 95));
}

// One column of the item table, used twice: cabecalhoItens reads the caption side and linhaItens
// the value side, so the two line up by construction. de and ate are the left and right edges in
// millimetres, not a position and a width.
struct ColunaItem {
    const char* caption;
    const char* nome;   // caption's control
    const char* valor;  // value's control
    // The query column to print. Left empty, the value has to come from a formula attached after
    // the band is built.
    const char* campo;
    double de, ate;
    Align align;
    const char* mascara;
};

// Block F: the item columns (captions in the header, values in the detail band).
constexpr ColunaItem kItens[] = {
    {"Código", "LbCodigo", "QrCodigo", "CODIGO", 1.6, 18.3, Align::Center, ""},
    {"Cód Fábrica", "LbFabrica", "QrCodigoFabrica", "CODIGOFORNECEDOR", 19.6, 39.2, Align::Center, ""},
    {"Descrição", "LbDescricao1", "QrDescricao", "DETALHADA", 40.2, 109.8, Align::Left, ""},
    {"Preço Unitário", "QrLbPrecoUnitario", "QrPrecoVenda", "PRECOVENDA", 111.4, 134.4, Align::Right, "#,##0.00"},
    {"Qtde", "LbQtde", "QrQtde", "QTDE", 135.7, 146.8, Align::Right, ""},
    {"% Desc.", "QrLbDesc", "QrDesconto", "DESCONTO", 148.4, 161.1, Align::Right, "0.00"},
    {"% Acrés", "QrLbAcres", "QrAcrescimo", "ACRESCIMO", 162.5, 174.7, Align::Right, "0.00"},
    {"Valor Pagar", "QrLbTotal", "QrTotal", "TOTAL", 176.7, 195.0, Align::Right, "#,##0.00"},
};
// The raw-material table makes room for cost and profit by ending the description at 97.1 mm
// instead of 109.8 and narrowing other columns; both tables still end at 195 mm. The two profit
// columns name no query column, as montar gives them formulas.
constexpr ColunaItem kColunasMateriaPrima[] = {
    {"Código", "LbCodigo", "QrCodigo", "CODIGO", 1.6, 18.3, Align::Center, ""},
    {"Cód Fábrica", "LbFabrica", "QrCodigoFabrica", "CODIGOFORNECEDOR", 19.6, 39.2, Align::Center, ""},
    {"Descrição", "LbDescricao1", "QrDescricao", "DETALHADA", 40.2, 97.1, Align::Left, ""},
    {"R$ Custo", "LbCusto", "QrCusto", "PRECOUNITARIO", 98.0, 113.0, Align::Right, "#,##0.00"},
    {"R$ Venda", "LbVenda", "QrPrecoVenda", "PRECOVENDA", 114.0, 129.0, Align::Right, "#,##0.00"},
    {"Lucro %", "LbLucroPct", "QrLucroPct", "", 130.0, 142.0, Align::Right, "#,##0.00"},
    {"Qtde", "LbQtde", "QrQtde", "QTDE", 143.0, 152.0, Align::Right, ""},
    {"% Desc.", "QrLbDesc", "QrDesconto", "DESCONTO", 153.0, 163.0, Align::Right, "0.00"},
    {"Lucro R$", "LbLucro", "QrLucro", "", 164.0, 178.0, Align::Right, "#,##0.00"},
    {"Total R$", "QrLbTotal", "QrTotal", "TOTAL", 179.0, 195.0, Align::Right, "#,##0.00"},
};

// Draws the caption row between two rules 5 mm apart. The array's size is deduced, so columns can
// be added to a table without touching this code. With comValor false the two money captions
// change to forms that carry R$.
template <size_t N>
void cabecalhoItens(Campos& f, double top, const ColunaItem (&colunas)[N], bool comValor = true)
{
    f.push_back(regra(u"RegraItens"_s, 0, top, 205.9));
    for (const ColunaItem& c : colunas) {
        QString caption = QString::fromUtf8(c.caption);
        // The column is recognised by its caption text, so rewording it in kItens means rewording
        // it here as well.
        if (!comValor && caption == u"Preço Unitário"_s)
            caption = u"Preço UnitárioR$"_s;
        if (!comValor && caption == u"Valor Pagar"_s)
            caption = u"Pagar R$"_s;
        f.push_back(texto(QString::fromLatin1(c.nome), caption, c.de, top + 0.8, c.ate - c.de, 0, true, c.align));
        // The divider stands 0.6 mm left of the column. Código, from 1.6 to 18.3 mm, gets a
        // caption 16.7 mm wide and a divider at 1.0.
        f.push_back(regra(u"Shape"_s + QString::fromLatin1(c.nome), c.de - 0.6, top, 0, 5));
    }
    f.push_back(regra(u"RegraItens2"_s, 0, top + 5, 205.9));
}

// Builds the detail row from the same edges as the captions, so it must be given the same table as
// cabecalhoItens. Callers that attach formulas or a beforePrint look its fields up by name
// afterwards.
template <size_t N>
void linhaItens(report::Band& b, const ColunaItem (&colunas)[N])
{
    b.height = 5.3;
    for (const ColunaItem& c : colunas) {
        BandField v = texto(QString::fromLatin1(c.valor), {}, c.de, 0.6, c.ate - c.de, 0, false, c.align);
        v.field = QString::fromLatin1(c.campo);
        v.mask = QString::fromLatin1(c.mascara);
        // A product without its long description prints its short one.
        if (v.field == u"DETALHADA"_s) {
            // The formula reads both descriptions itself, so the field stops naming a single
            // column. A long description made of blanks counts as missing.
            v.field.clear();
            v.formula = [](const db::Query& row) {
                const QString longa = row.textOf(u"DETALHADA"_s);
                return longa.trimmed().isEmpty() ? row.textOf(u"DESCRICAO"_s) : longa;
            };
        }
        b.fields.push_back(v);
    }
}

// Block I: signatures, and the totals box at the right.
void blocoI(Campos& f, bool somas, bool soPagar, bool totais = true)
{
    // The signatures are laid out for all callers; the flags govern what stands to their right.
    // somas adds the sums of services and products, soPagar reduces the totals box to the amount
    // payable, and totais false leaves that box out. The amounts start empty and are written by
    // name later.
    f.push_back(texto(u"LbTecnico"_s, u"Técnico:"_s, 2.1, 2, 14, 0, true));
    f.push_back(regra(u"LinhaTecnico"_s, 16, 5, 60));
    f.push_back(texto(u"LbClienteAss"_s, u"Cliente:"_s, 2.1, 8, 14, 0, true));
    f.push_back(regra(u"LinhaCliente"_s, 16, 11, 60));
    f.push_back(figura(u"LogoMini"_s, {}, 80, 1, 14, 9));
    f.push_back(texto(u"LbGestao"_s, u"Gestão Empresarial"_s, 78, 10.5, 30));
    if (somas) {
        f.push_back(texto(u"QrLbServico"_s, u"Serviços:"_s, 100, 2, 15, 0, true));
        f.push_back(texto(u"SomaServicos"_s, {}, 114, 2, 22, 0, false, Align::Right));
        f.push_back(texto(u"QrLbProduto"_s, u"Produtos:"_s, 100, 7, 15, 0, true));
        f.push_back(texto(u"SomaProdutos"_s, {}, 114, 7, 22, 0, false, Align::Right));
    }
    if (!totais)
        return;
    if (!soPagar) {
        f.push_back(texto(u"QrTotalNota"_s, u"Total  da Nota :"_s, 140, 1, 33, 9));
        f.push_back(texto(u"Soma"_s, {}, 173, 1, 27, 9, false, Align::Right));
        f.push_back(texto(u"QrOutrosDescontos"_s, u"Descontos Valor :"_s, 140, 5, 33, 9));
        f.push_back(texto(u"Desconto"_s, {}, 173, 5, 27, 9, false, Align::Right));
    }
    f.push_back(texto(u"QrTotalPagar"_s, soPagar ? u"Total  a Pagar R$ :"_s : u"Total  a Pagar :"_s, 140, 9, 33, 9, true));
    f.push_back(texto(u"Liquido"_s, {}, 173, 9, 27, 9, true, Align::Right));
}

QString sublinhados(int n) { return QString(n, u'_'); }

// Paper lines for handwriting: ten rows of 107 underscores with an empty row after each, less the
// last empty one, which makes 19 text lines.
QString linhasPautadas()
{
    QStringList l;
    for (int i = 0; i < 10; ++i)
        l << sublinhados(107) << QString();
    l.removeLast();
    return l.join(u'\n');
}

} // namespace

// Number, customer and plate are copied because antesDeImprimir looks up records after the order
// query may have moved on. os is not kept, but itens is kept as a bare pointer, so that query must
// outlive the note or be null. montar comes last, when the members it reads are set.
NotaOficina::NotaOficina(shell::HubContext& hub, LayoutOficina layout, const db::Query& os, db::Query* itens)
    : hub_(hub), layout_(layout), itens_(itens)
{
    numero_ = os.textOf(u"NUMERO"_s);
    cliente_ = os.textOf(u"CLIENTE"_s);
    placa_ = os.textOf(u"PLACA"_s);
    montar(os);
}

// Fills the five bands according to the layout. Texts known from the order are written at once;
// fields created empty are reached later by name through setTexto and setFigura, so a renamed
// field silently stops being filled. Only the letter-size layouts set the page size here, the
// others keeping what the members already hold.
void NotaOficina::montar(const db::Query& os)
{
    Campos& c = cabecalho.fields;
    // Sizes the summary band to its text box plus 1 mm, under a rule at the top. An altura of 19.3
    // at top 0 gives a band of 20.3 mm.
    const auto itensMemo = [&](double top, double altura, double pontos) {
        rodape.height = top + altura + 1;
        rodape.fields.push_back(regra(u"MemoShape"_s, 0, top, 205.9));
        rodape.fields.push_back(memoCampo(u"QRMemo1"_s, 1, top + 0.5, 203, altura, pontos));
    };
    // The text box starts 1 mm down and is 2 mm shorter than the band, leaving 1 mm free at the
    // bottom: with 23.8 it runs from 1 to 22.8 mm. relatorio relies on this band height to place
    // the signatures below it.
    const auto caixaTexto = [&](double altura) {
        memo.height = altura;
        memo.fields.push_back(regra(u"ShapeMemo"_s, 0, 0.5, 205.9));
        memo.fields.push_back(memoCampo(u"QRMemo2"_s, 1, 1, 203, altura - 2, 7));
    };
    switch (layout_) {
    // The raw-material note is the closed note with another item table and another totals band, so
    // a change to the shared blocks below shows on both.
    case LayoutOficina::LetterFechado:
    case LayoutOficina::MateriaPrima: {
        larguraPagina = 215;
        alturaPagina = 140;
        const bool mp = layout_ == LayoutOficina::MateriaPrima;
        cabecalho.height = 58.2;
        blocoA(c, 0, {});
        blocoB(c, 0, {}, os, mp ? u"Matéria Prima:"_s : u"Núm:"_s, !mp);
        blocoC(c, 0, {}, os, true);
        blocoD(c, 0, {}, true);
        blocoE(c, 0, os, true, 47.1, u"Defeito Reclamado:"_s);
        if (mp) {
            cabecalhoItens(c, 52.4, kColunasMateriaPrima);
            linhaItens(detalhe, kColunasMateriaPrima);
            const auto formula = [](const QString& t) { return report::expression(t); };
            // The lookup by name has to follow linhaItens, which creates these fields; before it
            // the pointer would be null. The margin is taken on the sale price: cost 60 and sale
            // 80 give 20 * 100 / 80 = 25%. An item without a cost shows 0.
            detalhe.field(u"QrLucroPct"_s)->formula =
                formula(u"if(PrecoUnitario>0,((PrecoVenda-PrecoUnitario)*100/PrecoVenda),0)"_s);
            // Profit per unit times quantity, before the line's discount: cost 60, sale 80 and 3
            // units give 60. The line's discount column is not part of the sum.
            detalhe.field(u"QrLucro"_s)->formula = formula(u"if(PrecoUnitario>0,(PrecoVenda-PrecoUnitario)*Qtde,0)"_s);
        } else {
            cabecalhoItens(c, 52.4, kItens);
            linhaItens(detalhe, kItens);
        }
        itensMemo(0, pixels(14), 7);
        caixaTexto(mp ? 10 : 23.8);
        Campos& f = filho.fields;
        // This note lays its closing band out by hand instead of calling blocoI, since it needs
        // one visto signature and the material total, its share of the note and the profit where
        // the sums of services and products would stand.
        if (mp) {
            filho.height = 16;
            f.push_back(texto(u"LbVisto"_s, u"Visto:"_s, 2.1, 2, 12, 0, true));
            f.push_back(regra(u"LinhaVisto"_s, 14, 5, 50));
            f.push_back(figura(u"LogoMini1"_s, {}, 66, 1, 14, 9));
            f.push_back(texto(u"LbMateriaPrima"_s, u"Total Matéria Prima:"_s, 82, 1, 32));
            f.push_back(texto(u"MateriaPrima"_s, {}, 114, 1, 22, 0, false, Align::Right));
            f.push_back(texto(u"LbPercentual"_s, u"% do Total da Nota:"_s, 82, 5, 32));
            f.push_back(texto(u"PercentualMateriaPrima"_s, {}, 114, 5, 22, 0, false, Align::Right));
            f.push_back(texto(u"LbLucroTotal"_s, u"Lucro Total:"_s, 82, 9, 32));
            f.push_back(texto(u"LucroTotal"_s, {}, 114, 9, 22, 0, false, Align::Right));
            f.push_back(texto(u"QrTotalNota"_s, u"Total  da Nota R$ :"_s, 140, 1, 33, 9));
            f.push_back(texto(u"Soma"_s, {}, 173, 1, 27, 9, false, Align::Right));
            f.push_back(texto(u"QrOutrosDescontos"_s, u"Descontos R$ :"_s, 140, 5, 33, 9));
            f.push_back(texto(u"Desconto"_s, {}, 173, 5, 27, 9, false, Align::Right));
            f.push_back(texto(u"QrTotalPagar"_s, u"Total  a Pagar R$ :"_s, 140, 9, 33, 9, true));
            f.push_back(texto(u"Liquido"_s, {}, 173, 9, 27, 9, true, Align::Right));
        } else {
            filho.height = 14.6;
            blocoI(f, true, false);
            // A line without a price prints neither its price nor its total.
            detalhe.beforePrint = [](report::Band& b, const db::Query* row) {
                // Visibility is assigned on each call, true as well as false, or a line hidden
                // once would hide the ones after it. The fields are taken from the band passed in,
                // because relatorio prints a copy of detalhe. A null row counts as having no
                // price.
                const bool preco = row && row->numberOf(u"PRECOVENDA"_s) != 0;
                b.field(u"QrPrecoVenda"_s)->visible = preco;
                b.field(u"QrTotal"_s)->visible = preco;
            };
        }
        break;
    }
    case LayoutOficina::LetterAberto: {
        larguraPagina = 215.9;
        alturaPagina = 156.1;
        // This height suits a note without the vehicle check-list. Those fields reach much lower,
        // the pictures down to 149 + 32 = 181 mm, and start switched off.
        cabecalho.height = 103.2;
        blocoA(c, 0, {});
        blocoB(c, 0, {}, os, u"Núm:"_s, true);
        blocoC(c, 0, {}, os, false);
        blocoD(c, 0, {}, true);
        blocoE(c, 0, os, true, 48.9, u"Def. Reclamado:"_s);
        BandField d = memoCampo(u"QrDefeito"_s, 2.1, 57.2, 200.3, 39.4, 0);
        // Seven ruled lines to be completed by hand. The lines that open with a caption have fewer
        // underscores, so that their right ends come out close to those of the plain ones.
        d.text = QStringList{u"Defeito Encontrado:"_s + sublinhados(91), sublinhados(107), u"Solução:"_s + sublinhados(100),
                             sublinhados(107), sublinhados(107), sublinhados(107), u"Observação:"_s + sublinhados(97)}
                     .join(u'\n');
        c.push_back(d);
        // The vehicle check-list, shown by the filler on a vehicle workshop.
        c.push_back(regra(u"Sh1"_s, 2, 98.7, 100));
        c.push_back(regra(u"Sh2"_s, 104, 98.7, 100));
        // Each entry is the field's name, a colon and the printed caption, split at the first
        // colon. The numbering has gaps, so positions on paper come from the index in this list
        // and not from the name.
        const char* lista[] = {"Lb1:(   ) Manchado",        "Lb2:(   ) Riscado",   "Lb3:(   ) Vidro Quebrado",
                               "Lb4:(   ) Amassado",        "Lb6:(   ) Toca  Fitas", "Lb7:(   ) Chave de Rodas",
                               "Lb8:(   ) Macaco",          "Lb9:(   ) Estepe",    "Lb10:(   ) Triângulo",
                               "Lb11:(   ) Isqueiro",       "Lb12:(   ) _________________", "Lb13:(   ) Tapetes",
                               "Lb14:(   ) Extintor",       "Lb17:(   ) _________________", "Lb18:(   ) _________________",
                               "Lb19:(   ) _________________", "Lb20:(   ) _________________", "Lb21:(   ) _________________"};
        int i = 0;
        for (const char* item : lista) {
            const QString t = QString::fromUtf8(item);
            const qsizetype dois = t.indexOf(u':');
            // Nine entries to a column: i / 9 picks the column and i % 9 the row. Lb12, at index
            // 10, goes to the second column at 4 + 102 = 106 mm and to the second row at 101 + 5.2
            // = 106.2 mm.
            c.push_back(texto(t.left(dois), t.mid(dois + 1), 4 + (i / 9) * 102, 101 + (i % 9) * 5.2, 95, 10));
            ++i;
        }
        // The vehicle's four views and the fuel gauge, side by side under
        // the check-list, for the attendant to mark the damage and the level.
        int k = 0;
        // Each picture is 38 mm wide on a 41 mm step, so the five start at 4, 45, 86, 127 and 168
        // mm and the last one ends at 206.
        for (const char* foto : {"FotoCarro1", "FotoCarro2", "FotoCarro3", "FotoCarro4", "FotoMedidor"})
            c.push_back(figura(QString::fromLatin1(foto), {}, 4 + 41 * k++, 149, 38, 32));
        // This has to run after the fields are added, since desliga looks them up by name and
        // ignores a name it does not find. A check-list entry added above must be listed here too,
        // or it would print on notes that have no check-list.
        for (const QString& n : {u"Sh1"_s, u"Sh2"_s, u"Lb1"_s, u"Lb2"_s, u"Lb3"_s, u"Lb4"_s, u"Lb6"_s, u"Lb7"_s, u"Lb8"_s,
                                 u"Lb9"_s, u"Lb10"_s, u"Lb11"_s, u"Lb12"_s, u"Lb13"_s, u"Lb14"_s, u"Lb17"_s, u"Lb18"_s,
                                 u"Lb19"_s, u"Lb20"_s, u"Lb21"_s, u"FotoMedidor"_s, u"FotoCarro1"_s, u"FotoCarro2"_s,
                                 u"FotoCarro3"_s, u"FotoCarro4"_s})
            desliga(n);
        itensMemo(0, pixels(14), 7);
        caixaTexto(13.0);
        filho.height = 14.3;
        blocoI(filho.fields, false, false);
        break;
    }
    case LayoutOficina::Dupla:
    case LayoutOficina::DuplaSemLinha:
    case LayoutOficina::DuplaProduto: {
        const bool semLinha = layout_ == LayoutOficina::DuplaSemLinha;
        // The distance from the upper copy to the lower one, added to each position of the second
        // pass.
        const double baixo = semLinha ? 56.4 : 52.9;
        for (const auto& [top, s] : {std::pair{0.0, QString()}, std::pair{baixo, u"1"_s}}) {
            blocoA(c, top, s);
            blocoB(c, top, s, os, u"Número:"_s, false);
            blocoC(c, top, s, os, false);
            blocoD(c, top, s, !semLinha);
            // The suffix rule is not used for this logo, because plain LogoMini belongs to the
            // closing band. aoVisualizar fills the three names.
            c.push_back(figura(s.isEmpty() ? u"LogoMini1"_s : u"LogoMini2"_s, {}, 185, top + 0.5, 10, 4));
        }
        blocoE(c, 0, os, false, 47.1, u"Defeito Reclamado:"_s);
        // The lower copy's complaint is laid out here, as blocoE serves the upper copy alone. It
        // is kept to 70 mm, ending at 99, before the completion date that fatosDupla places at
        // 100.
        c.push_back(texto(u"LbDefeito1"_s, u"Defeito Reclamado:"_s, 2.1, baixo + 47.1, 27, 0, true));
        c.push_back(texto(u"DefeitoReclamado1"_s, os.textOf(u"DEFEITORECLAMADO"_s), 29, baixo + 47.1, 70));
        fatosDupla(c, baixo, os);
        if (semLinha) {
            cabecalho.height = 186.8;
            c.push_back(regra(u"MemoShape"_s, 0, 113.8, 205.9));
            // Here the text box belongs to the heading instead of the summary band. Code that
            // fills QRMemo1 need not know, because campo searches the bands in turn.
            c.push_back(memoCampo(u"QRMemo1"_s, 1, 114.5, 203, 61.9, 7));
            c.push_back(texto(u"LbDeAcordo"_s, u"De Acordo Cliente Ass.:_________________"_s, 2.1, 179.4, 120, 11, true));
            filho.height = 18.0;
            filho.fields.push_back(texto(u"LbEntregue"_s, u"Equipamento Entregue em perfeita Ordem    Data: ____/_____/______"_s,
                                         2.1, 2, 160, 11, true));
            filho.fields.push_back(texto(u"LbClienteAss"_s, u"Cliente Ass.:_________________"_s, 2.1, 9, 120, 11, true));
            filho.fields.push_back(figura(u"LogoMini"_s, {}, 170, 1, 14, 9));
            filho.fields.push_back(texto(u"LbGestao"_s, u"Gestão Empresarial"_s, 168, 11, 30));
        } else if (layout_ == LayoutOficina::Dupla) {
            // The item table is printed as captions over ruled lines, to be filled in by hand. No
            // detail fields are created, which makes relatorio print the note without reading the
            // items.
            cabecalho.height = 241.8;
            cabecalhoItens(c, 110.3, kItens, false);
            BandField d = memoCampo(u"QrDefeito"_s, 2.1, 116.4, 200.3, 82.6, 0);
            d.text = linhasPautadas();
            c.push_back(d);
            c.push_back(regra(u"MemoShape"_s, 0, 202.7, 205.9));
            c.push_back(memoCampo(u"QRMemo1"_s, 1, 203.5, 203, 35.7, 9));
            filho.height = 16.1;
            blocoI(filho.fields, false, true);
        } else {
            // Unlike Dupla, this variant prints the order's items, so the heading stops just under
            // the captions (110.3 + 5 = 115.3 mm) and the text box moves to the summary band,
            // after the last item.
            cabecalho.height = 115.9;
            cabecalhoItens(c, 110.3, kItens, false);
            linhaItens(detalhe, kItens);
            itensMemo(0, 19.3, 7);
            filho.height = 14.8;
            blocoI(filho.fields, false, false);
        }
        break;
    }
    case LayoutOficina::Dupla2: {
        cabecalho.height = 241.8;
        blocoA(c, 0, {});
        blocoB(c, 0, {}, os, u"Número:"_s, false);
        blocoC(c, 0, {}, os, false);
        blocoD(c, 0, {}, false);
        c.push_back(texto(u"LbDescricao"_s, u"Descrição:"_s, 2.1, 43.9, 16));
        // A single-line description, placed on its own row because this layout calls blocoD
        // without one.
        BandField descr = texto(u"QrDescri"_s, {}, 19, 43.9, 128);
        c.push_back(descr);
        c.push_back(texto(u"LbDefeito"_s, u"Defeito Reclamado:"_s, 2.1, 39.2, 27, 0, true));
        c.push_back(texto(u"DefeitoReclamado"_s, os.textOf(u"DEFEITORECLAMADO"_s), 29, 39.2, 120));
        fatosDupla(c, 4.8, os);
        c.push_back(memoCampo(u"QRMemo1"_s, 1, 59.8, 203, 72.2, 7));
        c.push_back(texto(u"LbDeAcordo"_s, u"De Acordo Cliente Ass:"_s, 2.1, 134.4, 35, 0, true));
        c.push_back(regra(u"LinhaDeAcordo"_s, 37, 137.4, 60));
        c.push_back(texto(u"LbDataAcordo"_s, u"Data:  _____ / ______/ ___________"_s, 100, 134.4, 55));
        // The number is repeated beside the signature line. With the suffix "1" these names match
        // those of a second copy, so they are reached by the same code as on the two-copy notes.
        c.push_back(texto(u"QrNome1"_s, u"Número:"_s, 156, 134.4, 22, 0, true));
        c.push_back(texto(u"Numero1"_s, os.textOf(u"NUMERO"_s), 178, 134.4, 27, 9, true));
        cabecalhoItens(c, 148.4, kItens, false);
        BandField d = memoCampo(u"QrDefeito"_s, 2.1, 154.5, 200.3, 82.6, 0);
        d.text = linhasPautadas();
        c.push_back(d);
        filho.height = 16.1;
        blocoI(filho.fields, false, true);
        break;
    }
    // Two copies of the customer and object rows stand 98.4 mm apart in the heading. The item
    // table follows the lower one, and its captions, rows and totals are printed once for the
    // certificate.
    case LayoutOficina::Garantia: {
        for (const auto& [top, s] : {std::pair{0.0, QString()}, std::pair{98.4, u"1"_s}}) {
            c.push_back(texto(u"QrEmpresa"_s + s, {}, 2.1, top + 2.1, 147.4, 12, true, Align::Center));
            c.push_back(texto(u"QrDados"_s + s, {}, 2.1, top + 7.9, 147.4, 0, false, Align::Center));
            c.push_back(texto(u"QrMensagem"_s + s, {}, 2.1, top + 13.2, 120, 0, false, Align::Center));
            c.push_back(texto(u"LbFone"_s + s, u"FONE:"_s, 124.4, top + 14.3, 20));
            c.push_back(texto(u"QrNome"_s + s, u"Número:"_s, 150, top + 2.1, 55, 0, true, Align::Center));
            c.push_back(texto(u"Numero"_s + s, os.textOf(u"NUMERO"_s), 150, top + 6.5, 55, 9, true, Align::Center));
            c.push_back(texto(u"DataVenda"_s + s, u"Data: "_s + dataDe(os, u"DATA"_s, false), 150, top + 11, 55));
            c.push_back(texto(u"QrEmissao"_s + s, u"Emissão: "_s + QDate::currentDate().toString(u"dd/MM/yyyy"_s), 150, top + 14.5, 55));
            c.push_back(regra(u"Regra19"_s + s, 0, top + 19, 205.9));
            c.push_back(texto(u"LbNome"_s + s, u"Nome:"_s, 2.1, top + 20.6, 12, 0, true));
            c.push_back(texto(u"Cliente"_s + s, os.textOf(u"CLIENTE"_s), 14, top + 20.6, 70));
            c.push_back(texto(u"LbTelefone"_s + s, u"Fone:"_s, 85.2, top + 20.6, 10, 0, true));
            c.push_back(texto(u"QrTelefone"_s + s, {}, 95.5, top + 20.6, 53));
            c.push_back(texto(u"LbContato"_s + s, u"Contato:"_s, 149.8, top + 20.6, 13, 0, true));
            c.push_back(texto(u"LbEndereco"_s + s, u"Endereço:"_s, 2.1, top + 25.4, 14, 0, true));
            c.push_back(texto(u"QrEndereco"_s + s, {}, 16.5, top + 25.4, 130));
            blocoD(c, top, s, true);
            // The certificate keeps the year and the colour a row higher than the notes.
            for (BandField& f : c) {
                if (f.name == u"LbAno"_s + s)
                    f.top = top + 25.4;
                else if (f.name == u"LbCor"_s + s)
                    f.top = top + 30.2;
            }
            c.push_back(texto(u"LbFuncionario"_s + s, u"Funcionário: "_s + os.textOf(u"VENDEDOR"_s), 149.8, top + 34.4, 55));
            c.push_back(texto(u"LbPrevisao"_s + s, u"Previsão: "_s + dataDe(os, u"PREVISAOSERVICO"_s, true), 149.8, top + 39.2, 55));
            c.push_back(texto(u"LbConcluido"_s + s, u"Concluído: "_s + dataDe(os, u"CONCLUSAOSERVICO"_s, true), 149.8,
                              top + (s.isEmpty() ? 46.8 : 43.2), 55));
            c.push_back(texto(u"LbDefeito"_s + s, u"Defeito Reclamado: "_s + os.textOf(u"DEFEITORECLAMADO"_s), 2.1,
                              top + (s.isEmpty() ? 46.8 : 43.2), 145));
            // The upper copy keeps its text in the heading, from 51.9 to 97.1 mm, just before the
            // lower copy starts at 98.4. The lower copy's text, QrObs1, goes to the summary band,
            // below the items.
            if (s.isEmpty())
                c.push_back(memoCampo(u"QrObs"_s, 2.1, 51.9, 198.2, 45.2, 0));
        }
        cabecalho.height = 147.6 + 6.9;
        cabecalhoItens(c, 147.6 + 0.5, kItens);
        linhaItens(detalhe, kItens);
        rodape.height = 65.6;
        rodape.fields.push_back(memoCampo(u"QrObs1"_s, 2.1, 1.1, 198.2, 45.2, 0));
        BandField obs = memoCampo(u"Observacao"_s, 2.1, 48.2, 198.2, 15.6, 0);
        obs.text = os.textOf(u"OBSERVACAO"_s);
        rodape.fields.push_back(obs);
        filho.height = 13.8;
        Campos& f = filho.fields;
        f.push_back(figura(u"LogoMini"_s, {}, 2, 1, 14, 9));
        f.push_back(texto(u"LbGestao"_s, u"Gestão Empresarial"_s, 1, 10.5, 30));
        f.push_back(texto(u"LbTecnico"_s, u"Técnico:"_s, 34, 2, 14, 0, true));
        f.push_back(regra(u"LinhaTecnico"_s, 48, 5, 50));
        f.push_back(texto(u"LbClienteAss"_s, u"Cliente:"_s, 34, 8, 14, 0, true));
        f.push_back(regra(u"LinhaCliente"_s, 48, 11, 50));
        f.push_back(texto(u"LbDescontos"_s, u"Descontos"_s, 140, 1, 33, 9));
        // The discount and the amount payable are written straight from the order here, whereas
        // blocoI leaves such fields empty for a later setTexto.
        f.push_back(texto(u"Desconto"_s, dinheiro(os.numberOf(u"DESCONTOTOTAL"_s)), 173, 1, 27, 9, false, Align::Right));
        f.push_back(texto(u"QrTotalPagar"_s, u"Total  a Pagar :"_s, 140, 6, 33, 9, true));
        f.push_back(texto(u"Liquido"_s, dinheiro(os.numberOf(u"TOTAL"_s)), 173, 6, 27, 9, true, Align::Right));
        break;
    }
    case LayoutOficina::Cce: {
        cabecalho.height = 258.2;
        // The heading shared by the form and the slip below the cut. It runs once at the top and
        // once at 177.3 mm, where the suffix "1" keeps the names of the second one distinct.
        const auto parte = [&](double top, const QString& s) {
            c.push_back(figura(u"Imagem"_s + s, {}, 1.9, top + 2.1, 40.2, 15.6));
            c.push_back(texto(u"LbOrdem"_s + s, u"ORDEM DE SERVIÇO"_s, 46, top + 3, 95.5, 12, true, Align::Center));
            c.push_back(texto(u"LbGarantia"_s + s, u"NA GARANTIA"_s, 46, top + 9, 95.5, 12, true, Align::Center));
            c.push_back(texto(u"Numero"_s + s, os.textOf(u"NUMERO"_s), 145, top + 4, 58, 18, true, Align::Center));
            c.push_back(regra(u"Regra"_s + s, 0, top + 19, 205.9));
        };
        parte(0, {});
        // One field is created per letter, so the word reads downwards along the left margin in
        // steps of 7 mm.
        const QString letras = u"CLIENTE"_s;
        for (int i = 0; i < letras.size(); ++i)
            c.push_back(texto(u"LbLetraC"_s + QString::number(i), letras.mid(i, 1), 1.5, 21 + i * 7, 5, 10, true));
        // Adds a caption and, 22 mm to its right, the value under the plain name. The names used
        // with an empty value are those antesDeImprimir writes for this layout, which is why the
        // address is divided among several fields here.
        const auto linha = [&](const QString& cap, const QString& nome, const QString& valor, double left, double top, double width) {
            c.push_back(texto(u"Lb"_s + nome, cap, left, top, 22, 12));
            c.push_back(texto(nome, valor, left + 22, top, width, 12));
        };
        linha(u"Nome:"_s, u"Cliente"_s, os.textOf(u"CLIENTE"_s), 8, 21, 170);
        linha(u"End.:"_s, u"QrEndereco"_s, {}, 8, 27, 170);
        linha(u"Bairro:"_s, u"QrBairro"_s, {}, 8, 33, 90);
        linha(u"Cep:"_s, u"QrCep"_s, {}, 125, 33, 55);
        linha(u"Cidade:"_s, u"QrCidade"_s, {}, 8, 39, 60);
        linha(u"UF:"_s, u"QrUf"_s, {}, 92, 39, 12);
        linha(u"Fone:"_s, u"QrTelefone"_s, {}, 128, 39, 55);
        c.push_back(texto(u"LbCor"_s, u"Cor:"_s, 8, 45, 90, 12));
        c.push_back(texto(u"LbDefeitoCce"_s, u"Defeito Reclamado:"_s, 8, 51, 40, 8));
        c.push_back(texto(u"DefeitoReclamado"_s, os.textOf(u"DEFEITORECLAMADO"_s), 8, 55, 195, 10));
        c.push_back(regra(u"RegraCliente"_s, 0, 61, 205.9));
        const QString aparelho = u"APARELHO"_s;
        for (int i = 0; i < aparelho.size(); ++i)
            c.push_back(texto(u"LbLetraA"_s + QString::number(i), aparelho.mid(i, 1), 1.5, 63 + i * 7, 5, 10, true));
        c.push_back(texto(u"LbModelo"_s, u"Modelo:"_s, 8, 63, 95, 12));
        c.push_back(texto(u"LbPlaca"_s, u"Placa:"_s, 105, 63, 98, 12));
        c.push_back(texto(u"LbChassi"_s, u"Chassi:"_s, 8, 69, 95, 12));
        // Read once because the form and the slip both print the same two texts.
        const QString entrada = dataDe(os, u"PREVISAOSERVICO"_s, true), saida = dataDe(os, u"CONCLUSAOSERVICO"_s, true);
        c.push_back(texto(u"DataEntrada"_s, u"Data Entrada: "_s + entrada, 8, 75, 95, 12));
        c.push_back(texto(u"DataSaida"_s, u"Data Saída: "_s + saida, 105, 75, 98, 12));
        c.push_back(texto(u"LbPecas"_s, u"PEÇAS TROCADAS / DEFEITOS CONSTATADOS"_s, 8, 83, 195, 12, true, Align::Center));
        BandField obs = memoCampo(u"Observacao"_s, 8, 89, 195, 30.4, 8);
        obs.text = os.textOf(u"OBSERVACAO"_s);
        c.push_back(obs);
        BandField decl = memoCampo(u"QrObs"_s, 8, 140, 195, 15, 10);
        decl.text = u"Declaro haver utilizado o serviço de Ass. Técnica e que o produto foi devolvido em perfeito estado de "
                    "funcionamento e testado antes da assinatura desta."_s;
        c.push_back(decl);
        c.push_back(texto(u"LbAssinaturas"_s,
                          u"Data:  _____/ ______/ ____   Ass.:______________________________________   RG.:______________________________________"_s,
                          2, 164.6, 203, 8));
        c.push_back(regra(u"Corte"_s, 0, 174.6, 205.9));
        parte(177.3, u"1"_s);
        c.push_back(texto(u"LbModelo1"_s, u"Modelo:"_s, 8, 198, 95, 12));
        c.push_back(texto(u"LbPlaca1"_s, u"Placa:"_s, 105, 198, 98, 12));
        c.push_back(texto(u"LbPecas1"_s, u"PEÇAS TROCADAS / DEFEITOS CONSTATADOS"_s, 8, 205, 195, 12, true, Align::Center));
        BandField obs1 = memoCampo(u"Observacao1"_s, 8, 211, 195, 20, 8);
        obs1.text = os.textOf(u"OBSERVACAO"_s);
        c.push_back(obs1);
        c.push_back(texto(u"DataEntrada1"_s, u"Data Entrada: "_s + entrada, 8, 233, 95, 12));
        c.push_back(texto(u"DataSaida1"_s, u"Data Saída: "_s + saida, 105, 233, 98, 12));
        c.push_back(texto(u"LbAssOficina"_s, u"Ass. Oficina:______________________"_s, 8, 244, 95, 10));
        c.push_back(texto(u"LbAssConsumidor"_s, u"Ass. Consumidor:______________________"_s, 105, 244, 98, 10));
        break;
    }
    }
}

// Looks through the bands in a fixed order and returns the first field of that name, or null. The
// pointer leads into the band's list of fields, so it should not be kept while fields are still
// being added.
report::BandField* NotaOficina::campo(const QString& nome)
{
    for (report::Band* b : {&cabecalho, &detalhe, &rodape, &memo, &filho})
        if (report::BandField* f = b->field(nome))
            return f;
    return nullptr;
}

// The switch has no default, which lets a compiler warn about an option added to the enum but not
// mapped here. A value outside the enum counts as switched off.
bool opcaoDasNotas(const shell::HubContext& hub, OpcaoNota o)
{
    namespace cfg = shell::cfg;
    switch (o) {
    case OpcaoNota::EnderecoServico:
        return cfg::isOn(hub, cfg::networkOption::ServicoImprimeEndereco);
    case OpcaoNota::EnderecoOrcamento:
        return cfg::isOn(hub, cfg::networkOption::OrcamentoImprimeEndereco);
    case OpcaoNota::LinhasOsAberta:
        return cfg::isOn(hub, cfg::networkOption::ImprimeObsOsAberta);
    case OpcaoNota::RazaoSocial:
        return cfg::isOn(hub, cfg::networkOption::servicoimprimerazaosocial);
    }
    return false;
}

// A missing field and a field without text both give an empty string.
QString NotaOficina::textoDe(const QString& nome)
{
    const report::BandField* f = campo(nome);
    return f ? f->text : QString();
}

// An unknown name is ignored on purpose by its callers: antesDeImprimir writes the names of both
// copies on each layout and relies on the absent ones doing nothing.
void NotaOficina::setTexto(const QString& nome, const QString& valor)
{
    if (report::BandField* f = campo(nome))
        f->text = valor;
}

// Hides the field and leaves its text alone, so liga can bring it back. A later setFigura on the
// same name sets the visibility again.
void NotaOficina::desliga(const QString& nome)
{
    if (report::BandField* f = campo(nome))
        f->visible = false;
}

void NotaOficina::liga(const QString& nome)
{
    if (report::BandField* f = campo(nome))
        f->visible = true;
}

// False for a hidden field and also for one this layout does not have.
bool NotaOficina::ligado(const QString& nome)
{
    const report::BandField* f = campo(nome);
    return f && f->visible;
}

// Draws the named sketch on a canvas of 380 by 320 pixels. The layout's picture boxes are 38 by 32
// mm, the same proportion, so nothing is distorted when the image is stretched to fit. A name it
// does not know returns a null image, which setFigura turns into a hidden field.
QImage esbocoDaNota(const QString& nome)
{
    QImage img(380, 320, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    const auto rodas = [&p](std::initializer_list<QPointF> centros, double raio) {
        for (const QPointF& c : centros)
            p.drawEllipse(c, raio, raio);
    };
    if (nome == u"FotoCarro1"_s || nome == u"FotoCarro2"_s) {
        // Left and right sides: the body, the cabin and the wheels.
        const bool direita = nome == u"FotoCarro2"_s;
        QPolygonF corpo({{20, 230}, {20, 170}, {90, 160}, {140, 100}, {260, 100}, {320, 160}, {360, 170}, {360, 230}});
        QPolygonF cabine({{150, 110}, {250, 110}, {300, 160}, {110, 160}});
        if (direita) {
            // Mirrors the side view across the 380-pixel canvas, so that x = 20 becomes 360. The
            // wheels need no mirroring, their centres at 95 and 285 being symmetrical already, and
            // neither does the door line, drawn the same on both sides.
            for (QPointF& pt : corpo)
                pt.setX(380 - pt.x());
            for (QPointF& pt : cabine)
                pt.setX(380 - pt.x());
        }
        p.drawPolygon(corpo);
        p.drawPolygon(cabine);
        p.drawLine(QPointF(200, 110), QPointF(200, 160));
        rodas({{95, 235}, {285, 235}}, 34);
    } else if (nome == u"FotoCarro3"_s) {
        // Front and back, side by side.
        for (double x : {20.0, 200.0}) {
            // One outline serves both views, drawn at x = 20 and x = 200. Only the lamps added
            // after the loop tell them apart: round on the left view, rectangular on the right
            // one.
            p.drawRoundedRect(QRectF(x, 120, 160, 100), 16, 16);
            p.drawPolygon(QPolygonF({{x + 30, 120}, {x + 45, 60}, {x + 115, 60}, {x + 130, 120}}));
            p.drawRect(QRectF(x + 10, 220, 30, 40));
            p.drawRect(QRectF(x + 120, 220, 30, 40));
        }
        p.drawEllipse(QPointF(50, 160), 14, 14);
        p.drawEllipse(QPointF(150, 160), 14, 14);
        p.drawRect(QRectF(230, 150, 30, 20));
        p.drawRect(QRectF(320, 150, 30, 20));
    } else if (nome == u"FotoCarro4"_s) {
        // From above: the body, the windscreen, the roof and the rear window.
        p.drawRoundedRect(QRectF(40, 40, 300, 240), 60, 60);
        p.drawRect(QRectF(120, 70, 140, 180));
        p.drawLine(QPointF(120, 70), QPointF(80, 60));
        p.drawLine(QPointF(260, 70), QPointF(300, 60));
        p.drawLine(QPointF(120, 250), QPointF(80, 262));
        p.drawLine(QPointF(260, 250), QPointF(300, 262));
    } else if (nome == u"FotoMedidor"_s) {
        // The fuel gauge: empty, quarters and full.
        const QPointF centro(190, 250);
        // Qt measures arcs in sixteenths of a degree, anticlockwise from three o'clock, so this is
        // the upper half of a circle of radius 150 around centro.
        p.drawArc(QRectF(40, 100, 300, 300), 0, 180 * 16);
        for (int i = 0; i <= 4; ++i) {
            // The angle runs from pi on the left, marked E, to 0 on the right, marked F. The sine
            // is negated because y grows downwards on the canvas. At i = 2 the mark goes from
            // (190, 100) to (190, 130), under the 1/2 label.
            const double a = M_PI - i * M_PI / 4;
            p.drawLine(centro + QPointF(150 * std::cos(a), -150 * std::sin(a)), centro + QPointF(120 * std::cos(a), -120 * std::sin(a)));
        }
        QFont f = p.font();
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(20, 255, 80, 40), Qt::AlignCenter, u"E"_s);
        p.drawText(QRectF(150, 60, 80, 40), Qt::AlignCenter, u"1/2"_s);
        p.drawText(QRectF(280, 255, 80, 40), Qt::AlignCenter, u"F"_s);
        p.setBrush(Qt::black);
        p.drawEllipse(centro, 10, 10);
    } else {
        return {};
    }
    return img;
}

// Exchanges the drawing and leaves the field's place and size as the layout set them; the 1 by 1
// box belongs to a temporary field that is dropped. A real image also makes the field visible,
// even after desliga, so a picture meant to stay hidden must be switched off after this call.
void NotaOficina::setFigura(const QString& nome, const QImage& imagem)
{
    if (report::BandField* f = campo(nome)) {
        f->drawing = figura(nome, imagem, 0, 0, 1, 1).drawing;
        f->visible = !imagem.isNull();
    }
}

// Looks up the vehicle and the customer by the values kept from the order and writes their data
// into the fields. It must run before relatorio, which copies the bands as they stand. Both
// copies' names are written without asking which ones the layout has.
void NotaOficina::antesDeImprimir()
{
    namespace cfg = shell::cfg;
    for (const QString& s : {QString(), u"1"_s})
        setTexto(u"QrVersao"_s + s, cfg::text(hub_.settings, cfg::VersaoModulo));
    // The object's description.
    db::Query veiculo(&hub_.ZivaraRede);
    veiculo.open(u"select descricao from veiculos where placa="_s + db::quote(placa_) + u" limit 1"_s);
    // A blank plate counts as not found, even if a vehicle without a plate is registered. The
    // description is then cleared, not left as it was.
    const bool achou = veiculo.isOpen() && !veiculo.isEmpty() && !placa_.trimmed().isEmpty();
    for (const QString& s : {QString(), u"1"_s})
        setTexto(u"QrDescri"_s + s, achou ? veiculo.textOf(u"DESCRICAO"_s) : QString());
    // The customer of the order, by the name the order holds.
    db::Query cliente(&hub_.ZivaraRede);
    // The order holds the customer's name and not a key, so when several customers share a
    // fantasia the row the server returns first is used.
    cliente.open(u"select * from cliente where fantasia="_s + db::quote(cliente_) + u" limit 1"_s);
    const bool registrado = cliente.isOpen() && !cliente.isEmpty() && !cliente_.isEmpty();
    // Gives an empty text for an unregistered customer, so the closed note's name comes out blank
    // in that case. The other notes still show the name taken from the order.
    const auto f = [&](const char* c) { return registrado ? cliente.textOf(QString::fromLatin1(c)).trimmed() : QString(); };
    // The raw-material note carries the closed note's customer rows.
    const bool fechado = layout_ == LayoutOficina::LetterFechado || layout_ == LayoutOficina::MateriaPrima;
    if (fechado)
        setTexto(u"QrCliente"_s, f("FANTASIA"));
    const QStringList copias = {QString(), u"1"_s};
    // The fields are emptied explicitly so that data from an earlier call cannot remain on the
    // note. The return also leaves the CPF caption and value as the layout made them.
    if (!registrado) {
        for (const QString& s : copias)
            for (const QString& n : {u"QrEnderecoX"_s, u"QrEndereco"_s, u"QrTelefone"_s, u"QrContato"_s, u"QrBairro"_s,
                                     u"QrCidade"_s, u"QrUf"_s, u"QrCep"_s})
                setTexto(n + s, {});
        return;
    }
    // Both numbers are joined whether or not they are filled, so a customer with only a commercial
    // phone gets a text ending in a slash.
    const QString telefone = f("FONECOMERCIAL") + u'/' + f("FONERESIDENCIAL");
    // This form has a field for each part of the address, and the early return keeps the combined
    // address below from overwriting its street line.
    if (layout_ == LayoutOficina::Cce) {
        setTexto(u"QrEndereco"_s, f("ENDERECO") + u',' + f("REFERENCIA"));
        setTexto(u"QrBairro"_s, f("BAIRRO"));
        setTexto(u"QrCidade"_s, f("CIDADE"));
        setTexto(u"QrTelefone"_s, telefone);
        setTexto(u"QrUf"_s, f("UF"));
        setTexto(u"QrCep"_s, f("CEP"));
        return;
    }
    // Replaces the FANTASIA written above, so it has to come after it.
    if (fechado && opcaoDasNotas(hub_, OpcaoNota::RazaoSocial))
        setTexto(u"QrCliente"_s, f("NOME"));
    // The certificate's address also carries REFERENCIA after the street.
    const QString endereco = layout_ == LayoutOficina::Garantia
                                 ? f("ENDERECO") + u',' + f("REFERENCIA") + u" - "_s + f("BAIRRO") + u" - "_s + f("CIDADE")
                                 : f("ENDERECO") + u" - "_s + f("BAIRRO") + u" - "_s + f("CIDADE");
    for (const QString& s : copias) {
        // A control the filler switched off stays off: its text is not printed.
        setTexto((fechado ? u"QrEnderecoX"_s : u"QrEndereco"_s) + s, endereco);
        setTexto(u"QrTelefone"_s + s, telefone);
        if (layout_ != LayoutOficina::Garantia)
            setTexto(u"QrContato"_s + s, f("APELIDO"));
    }
    if (fechado) {
        // The first three characters decide which document is printed: a CPF beginning "123"
        // parses to 123 and is shown under CPF, while a value that does not parse above 0 switches
        // the caption to Cnpj and prints the CGC column.
        const bool cpf = shell::ParseIntegerText(f("CPF").left(3)) > 0;
        setTexto(u"LbCpf"_s, cpf ? u"CPF:"_s : u"Cnpj:"_s);
        setTexto(u"QrCpf"_s, cpf ? f("CPF") : f("CGC"));
    }
}

void NotaOficina::aoVisualizar()
{
    namespace cfg = shell::cfg;
    // The small logo of the program folder; a missing file leaves it out.
    const QString arquivo = cfg::text(hub_.settings, cfg::DriveLocal) + cfg::text(hub_.settings, cfg::DorozerevAdazede)
                            + u"/bmp/logorminiatura.bmp"_s;
    // A null image stands for the missing file, and setFigura then hides the logo fields. Like
    // antesDeImprimir, this has to run before relatorio to have an effect on the print.
    const QImage logo = QFile::exists(arquivo) ? QImage(arquivo) : QImage();
    for (const QString& n : {u"LogoMini"_s, u"LogoMini1"_s, u"LogoMini2"_s})
        setFigura(n, logo);
}

// Only the raw-material note depends on having lines: with a null, closed or empty item query
// there is nothing to print. The other layouts have a page even without items.
bool NotaOficina::temPagina() const
{
    return layout_ != LayoutOficina::MateriaPrima || (itens_ && itens_->isOpen() && !itens_->isEmpty());
}

// Assembles a report from copies of the bands, so the texts, pictures and visibility must be final
// before this call; later changes to the note do not reach a report already made. It can be called
// again for a fresh one.
std::shared_ptr<report::BandedReport> NotaOficina::relatorio()
{
    auto r = std::make_shared<report::BandedReport>();
    r->pageSize = QPageSize(QSizeF(larguraPagina, alturaPagina), QPageSize::Millimeter, {}, QPageSize::ExactMatch);
    r->orientation = QPageLayout::Portrait;
    // The open letter note has a left margin 1 mm smaller than the other layouts.
    r->margins = QMarginsF(layout_ == LayoutOficina::LetterAberto ? 4 : 5, 1, 5, 15);
    r->headerHeightMm = 1;
    // The note's own number box stands where the date and operator would.
    r->headerItems.push_back({});
    r->decimals = 2;
    // The column masks in the item tables are applied by the same function dinheiro uses, so money
    // looks alike in the rows and in the totals.
    r->masks.number = [](const QString& mask, double v) { return shell::FormatMaskedNumber(mask, v); };
    r->masks.date = [](const QString& mask, const QDateTime& m) { return shell::FormatMaskedDate(mask, m); };
    r->pageChild = cabecalho;
    r->detailBand = detalhe;
    r->summary = rodape;
    // The text box, then the signatures and totals under it.
    r->summaryChild = memo;
    // Two bands are merged into one, so its height is their sum: on the closed note 23.8 + 14.6 =
    // 38.4 mm.
    r->summaryChild.height = memo.height + filho.height;
    // Iterates over copies, so the shift by the text box's height does not change filho, and a
    // second call does not move the fields twice. On the closed note Soma, at 1 mm in its band, is
    // placed at 24.8.
    for (report::BandField f : filho.fields) {
        f.top += memo.height;
        r->summaryChild.fields.push_back(f);
    }
    // Layouts without detail fields, such as Dupla and Cce, are loaded with a query that was never
    // opened, and so is a note whose items are absent or closed. The heading and the closing bands
    // hold their own texts and do not need rows.
    if (detalhe.fields.empty() || !itens_ || !itens_->isOpen()) {
        db::Query nenhum;
        r->load(nenhum);
    } else {
        // The item query belongs to the caller, who may be showing it, so its current row is noted
        // before loading and restored afterwards. With no current row there is no position to go
        // back to.
        const int em = itens_->recNo();
        r->load(*itens_);
        if (em > 0)
            itens_->moveTo(em);
    }
    return r;
}

} // namespace workshop::internal
