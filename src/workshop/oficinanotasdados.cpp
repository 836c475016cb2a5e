// The fillers of the workshop's page notes: the order on screen written into
// its note just before it prints (the object and its captions, the date, the
// company heading, the title and text of the kind, the observation, the
// payments and the totals), and the note made, filled and printed for the
// print type chosen in the print panel.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "workshop/oficinanotas.h"
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/db/transaction.h"
#include "platform/ui/color.h"
#include "platform/ui/messagebox.h"
#include "printing/api/preview.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;

namespace {

// An empty text answers no lines at all, where a plain split would answer one empty line; the memo
// heights are multiplied from this count, so empty text takes no height.
QStringList linhasDe(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    QString t = texto;
    // The CR LF pairs go first, so that a pair makes one break and not two; a lone CR then becomes
    // a break as well. "a\r\nb\rc" gives three lines.
    t.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return t.split(u'\n');
}

// The suffixes of the control names for each copy: nothing for the first, "1" for the second, so
// "LbPlaca" and "LbPlaca1" are the same control on the two copies. One-copy notes pass a list
// holding just the empty suffix.
const QStringList kCopias = {QString(), u"1"_s};

// The height of a memo and of what frames it, in design pixels.
void alturaMemo(NotaOficina& nota, const QString& memo, double px)
{
    // A note without that memo is passed over; otherwise the height in design pixels is stored in
    // millimetres, so 96 px become 25.4.
    if (report::BandField* f = nota.campo(memo))
        f->height = pixels(px);
}

} // namespace

namespace {

// The shared steps of the fillers, working on one note and one order. It holds references alone
// and is made on the filler's stack, so it must not outlive the call. Steps write straight into
// the named controls, and a later step overwrites what an earlier one put there.
struct Preenchimento {
    TOficinaServico& tela;
    NotaOficina& nota;
    shell::HubContext& hub;
    const db::Query& os;

    // The first two characters of NUMERO carry the kind of the document; the title, the text and
    // the address option all follow this test.
    bool orcamento() const { return os.textOf(u"NUMERO"_s).left(2) == data::kind::Quote; }

    // The caption on screen wins, trimmed; a blank one falls back to `padrao`, which is read as
    // UTF-8 because some defaults carry accents.
    QString legenda(const QLabel* l, const char* padrao) const
    {
        const QString t = l->text().trimmed();
        return t.isEmpty() ? QString::fromUtf8(padrao) : t;
    }
    // The object captions as the screen names them, and their values.
    struct Objeto {
        // The control's name without the copy's suffix.
        QString controle;
        QString legenda;
        // The column of `veiculos` that holds the value.
        const char* campo;
    };
    // Built anew at each call, so it carries the captions the screen has at that moment.
    std::vector<Objeto> objetos() const
    {
        return {{u"LbPlaca"_s, legenda(tela.LbPlaca, "Placa"), "PLACA"},       {u"LbModelo"_s, legenda(tela.LbModelo, "Modelo"), "MODELO"},
                {u"LbChassi"_s, legenda(tela.LbChassi, "Chassi"), "CHASSI"},   {u"LbMarca"_s, legenda(tela.LbMarca, "Marca"), "MARCA"},
                {u"LbAno"_s, legenda(tela.LbAno, "Ano"), "ANO"},               {u"LbCor"_s, legenda(tela.LbCor, "Cor"), "COR"}};
    }
    // C1: the captions of the screen.
    void c1(const QStringList& copias = kCopias, bool descricao = true)
    {
        // Only captions are written here. Where c2 later finds the object it overwrites the same
        // controls with caption and value, so c1 has to come first; where it finds none, these
        // bare captions are what prints.
        for (const QString& s : copias) {
            for (const Objeto& o : objetos())
                nota.setTexto(o.controle + s, o.legenda);
            if (descricao)
                nota.setTexto(u"LbDescricao"_s + s, legenda(tela.LbDescricao, "Descrição"));
        }
    }
    // C2: the object of the order's plate; `separador` between caption and value.
    bool c2(const QStringList& copias = kCopias, const QString& separador = u": "_s, bool descricao = true)
    {
        db::Query v(&hub.ZivaraRede);
        const QString placa = os.textOf(u"PLACA"_s);
        v.open(u"select * from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s);
        // A blank plate counts as not found even if the table has a row with a blank plate, so an
        // order without an object doesn't take a stranger's data.
        const bool achou = !placa.trimmed().isEmpty() && v.isOpen() && !v.isEmpty();
        for (const QString& s : copias) {
            if (!achou) {
                // Without an object the description's value is left out on each copy; the captions
                // c1 wrote stay.
                if (descricao)
                    nota.desliga(u"QrDescri"_s + s);
                continue;
            }
            // With the separator ": " a plate ABC1234 under the caption Placa prints "Placa:
            // ABC1234".
            for (const Objeto& o : objetos())
                nota.setTexto(o.controle + s, o.legenda + separador + v.textOf(QString::fromLatin1(o.campo)));
        }
        return achou;
    }
    // C3: the order's date.
    void c3(const QStringList& copias = kCopias)
    {
        for (const QString& s : copias)
            nota.setTexto(u"DataVenda"_s + s, os.textOf(u"DATA"_s));
    }
    // C4: the company heading and its logo.
    void c4(const QStringList& copias = kCopias, const QString& nome = u"EmpresaVenda"_s, bool logo = true)
    {
        // The settings give the starting values; a company row found below may replace them.
        QString empresa = cfg::text(hub.settings, cfg::NomeEmpresa), dados = cfg::text(hub.settings, cfg::EnderecoEmpresa2),
                mensagem = cfg::text(hub.settings, cfg::EnderecoEmpresa1);
        QImage imagem;
        const QString arquivo = cfg::text(hub.settings, cfg::LogoEmpresa);
        const QImage logoEmpresa = arquivo.isEmpty() ? QImage() : QImage(arquivo);
        // With a single company the logo of the settings is used as it is. With several, the
        // picture stays null until a company row is found, and a null picture leaves the control
        // out.
        if (!cfg::get(hub.settings, cfg::MultiEmpresa))
            imagem = logoEmpresa;
        else {
            db::Query e(&hub.ZivaraRede);
            e.open(u"select * from empresa where descricao="_s + db::quote(os.textOf(u"EMPRESA"_s)) + u" limit 1"_s);
            if (e.isOpen() && !e.isEmpty()) {
                // The logo column is tested before it is read, so a table without it counts as
                // having no logo.
                const QByteArray foto = e.hasField(u"LOGOMARCA"_s) ? e.fieldByName(u"LOGOMARCA"_s).asBytes() : QByteArray();
                // The settings' logo stands in for an empty picture column alone; bytes that can't
                // be decoded give a null picture and no fallback.
                imagem = foto.isEmpty() ? logoEmpresa : QImage::fromData(foto);
                // The three texts are replaced together, and only when the row has a legal name,
                // so the heading doesn't mix the settings with the company's row.
                if (!e.textOf(u"RAZAOSOCIAL"_s).trimmed().isEmpty()) {
                    empresa = e.textOf(u"RAZAOSOCIAL"_s);
                    dados = e.textOf(u"ENDERECO"_s);
                    mensagem = e.textOf(u"BAIRRO"_s) + u" Cep:"_s + e.textOf(u"CEP"_s) + u" Tel.:"_s + e.textOf(u"TELEFONE"_s);
                }
            }
        }
        for (const QString& s : copias) {
            nota.setTexto(nome + s, empresa);
            // The guarantee prints the company's first line above its second.
            const bool garantia = nome == u"QrEmpresa"_s;
            nota.setTexto(u"QrDados"_s + s, garantia ? mensagem : dados);
            nota.setTexto(u"QrMensagem"_s + s, garantia ? dados : mensagem);
            if (logo)
                nota.setFigura(u"Imagem"_s + s, imagem);
        }
    }
    // C5: title and text of the kind; the address option. Answers the text.
    QString c5(const QStringList& titulos, const QStringList& semEndereco, bool consultaOpcao = true)
    {
        const bool orc = orcamento();
        const OficinaConfig& c = tela.config();
        // Each kind has its own title in the configuration; an empty one falls back to the caption
        // of the screen's control for that kind.
        const QString titulo = orc ? (c.orcamentoTitulo.isEmpty() ? tela.ORNovo->text() : c.orcamentoTitulo)
                                   : (c.servicoTitulo.isEmpty() ? tela.OSNovo->text() : c.servicoTitulo);
        for (const QString& t : titulos)
            nota.setTexto(t, titulo);
        const bool endereco = opcaoDasNotas(hub, orc ? OpcaoNota::EnderecoOrcamento : OpcaoNota::EnderecoServico);
        // The address controls go out when the option for this kind is off. A caller passing false
        // for `consultaOpcao` keeps them whatever the option says.
        if (consultaOpcao && !endereco)
            for (const QString& n : semEndereco)
                nota.desliga(n);
        // The text is answered and not written, because the notes place it differently: some in
        // QRMemo2 through c7, others appended to QRMemo1.
        return orc ? c.textoOrcamento : c.textoServico;
    }
    QString livre() const { return os.textOf(u"OBSERVACAO"_s); }
    // C6 and C7: the observation memo and the text box sized by their lines.
    void c6()
    {
        const QStringList l = linhasDe(livre());
        // 14 px for each line, so three lines take 42 px. An empty observation brings the memo to
        // height zero and leaves its text alone.
        alturaMemo(nota, u"QRMemo1"_s, 14.0 * l.size());
        if (!l.isEmpty())
            nota.setTexto(u"QRMemo1"_s, l.join(u'\n'));
    }
    void c7(const QString& texto)
    {
        // The text is written with plain line feeds and sized at 12 px a line; five lines make a
        // 60 px memo in a 65 px band.
        const QStringList l = linhasDe(texto);
        nota.setTexto(u"QRMemo2"_s, l.join(u'\n'));
        tamanhoTexto(12.0 * l.size());
    }
    void tamanhoTexto(double px)
    {
        alturaMemo(nota, u"QRMemo2"_s, px);
        // The band keeps 5 px more than its memo, so with a height of zero it is still 5 px tall.
        // The footer is then sized again.
        nota.memo.height = pixels(px + 5);
        rodapeFinal();
    }
    void rodapeFinal()
    {
        // This reads the height QRMemo1 has now, so it must run after that memo is sized. A note
        // whose QRMemo1 lies outside the footer band keeps the footer as laid out.
        const report::BandField* m = nota.campo(u"QRMemo1"_s);
        if (m && nota.rodape.field(u"QRMemo1"_s))
            nota.rodape.height = m->height + pixels(3);
    }
    // The totals box of the open notes.
    void totais(bool semZeroAmbos)
    {
        // TOTAL is already net of the discount, so the gross sum is the two added: total 90 and
        // discount 10 print Soma 100.00, Desconto 10.00 and Liquido 90.00.
        const double total = os.numberOf(u"TOTAL"_s), desconto = os.numberOf(u"DESCONTOTOTAL"_s);
        // With `semZeroAmbos` the box is blanked when both figures are zero; without it a zero
        // total is enough. Total 0 and discount 50 print Soma 50.00 in the first case and leave it
        // blank in the second.
        const bool vazio = semZeroAmbos ? (total == 0 && desconto == 0) : total == 0;
        if (vazio) {
            for (const QString& n : {u"Soma"_s, u"Liquido"_s, u"QrTotalPagar"_s})
                nota.setTexto(n, {});
        } else {
            nota.setTexto(u"Soma"_s, dinheiro(total + desconto));
            nota.setTexto(u"Liquido"_s, dinheiro(total));
        }
        // This comes after the sums on purpose: without a discount the gross equals the net, so
        // Soma, just written, is cleared again with its captions and Liquido stands alone.
        if (desconto != 0)
            nota.setTexto(u"Desconto"_s, dinheiro(desconto));
        else
            for (const QString& n : {u"QrTotalNota"_s, u"QrOutrosDescontos"_s, u"Soma"_s, u"Desconto"_s})
                nota.setTexto(n, {});
    }
    // Adds a text to a memo as one more entry.
    void acrescenta(const QString& memo, const QString& texto)
    {
        // An empty text adds no entry, so it leaves no blank line in the memo.
        if (texto.isEmpty())
            return;
        const QString antes = nota.textoDe(memo);
        nota.setTexto(memo, antes.isEmpty() ? texto : antes + u'\n' + texto);
    }
    // The manufacturer-code column left out by the options.
    void codigoFabrica()
    {
        const QString tipo = os.textOf(u"TIPO"_s).trimmed();
        const OficinaConfig& c = tela.config();
        // Type 0 follows the service option. Type 3 loses the column only when both options are
        // off, so the service option alone keeps it there too. Other types keep it.
        const bool fora = (tipo == u"0"_s && !c.servicoImprimeCodFab)
                          || (tipo == u"3"_s && !c.orcamentoImprimeCodFab && !c.servicoImprimeCodFab);
        if (!fora)
            return;
        report::BandField* fab = nota.campo(u"LbFabrica"_s);
        report::BandField* descr = nota.campo(u"LbDescricao1"_s);
        report::BandField* valor = nota.detalhe.field(u"QrDescricao"_s);
        nota.desliga(u"ShapeLbFabrica"_s);
        nota.desliga(u"QrCodigoFabrica"_s);
        // The description is widened only when the layout has all three controls, since `campo`
        // and `field` answer null for a missing one.
        if (fab && descr && valor) {
            fab->visible = false;
            // The width is taken before the left edge moves, as it needs the old distance. With
            // the code at 20 and the description at 50, 100 wide, it becomes 130 wide at 20 and
            // its right edge stays at 150; moved first, it would gain nothing.
            descr->width += descr->left - fab->left;
            descr->left = fab->left;
            // The value on the item line takes the same place as its heading, so that the column
            // stays aligned.
            valor->left = descr->left;
            valor->width = descr->width;
        }
    }
    // A payment line of a ledger row.
    static QString pagamento(const db::Query& r, int i)
    {
        // Fields are read by row index, so a caller can walk the ledger with a plain counter.
        const auto t = [&](const char* c) { return r.fieldAt(i, QString::fromLatin1(c)).asString(); };
        const auto n = [&](const char* c) { return r.fieldAt(i, QString::fromLatin1(c)).asFloat(); };
        QString l = u"Pag Doc:"_s + t("DOCUMENTO") + u"  Venc:"_s + t("DATAVENCIMENTO") + u"  R$:"_s + dinheiro(n("VALORPREVISTO"))
                    + u"  "_s + t("FORMAPAGAMENTO") + u"  Doc.:"_s + t("NUMERODOCUMENTO");
        // The paid part is added only when an amount above zero was received; an open instalment
        // ends at its document number.
        if (n("VALORREAL") > 0)
            l += u"  Pago:"_s + t("DATAPAGAMENTO") + u"  R$:"_s + dinheiro(n("VALORREAL"));
        return l;
    }
};

} // namespace

// Fills the open order's note. The title and text come from the order's kind, and the print type
// selected on screen decides whether QrDefeito gets its headed free text.
void TOficinaServico::ColocaDadosOsAberta(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    // The list may have no current item, so the pointer is tested before its text is read.
    const QListWidgetItem* item = TipoImpressao->currentItem();
    if (item && item->text() == u"Serviço Aberto sem Linhas"_s) {
        nota.setTexto(u"QrDefeito"_s, u"Defeito Encontrado:\r\r\r\r\r\nSolução:\r\r\r\r\r\r\r\nObservação:\r\r\r\r\r"_s);
        if (report::BandField* d = nota.campo(u"QrDefeito"_s))
            d->height *= 2;
    }
    // The tooltip of the Veiculos control tells whether the shop works on vehicles; with another
    // text the check-list and its sketches stay as the layout left them.
    if (Veiculos->toolTip() == u"Cadastro de Veículos"_s) {
        for (const QString& n : {u"FotoCarro1"_s, u"FotoCarro2"_s, u"FotoCarro3"_s, u"FotoCarro4"_s, u"FotoMedidor"_s, u"Sh1"_s, u"Sh2"_s,
                                 u"Lb1"_s, u"Lb2"_s, u"Lb3"_s, u"Lb4"_s, u"Lb6"_s, u"Lb7"_s, u"Lb8"_s, u"Lb9"_s, u"Lb10"_s, u"Lb11"_s,
                                 u"Lb12"_s, u"Lb13"_s, u"Lb14"_s, u"Lb17"_s, u"Lb18"_s, u"Lb19"_s, u"Lb20"_s, u"Lb21"_s})
            nota.liga(n);
        // The pictures come after the controls are switched on, because a name without a sketch
        // hands over a null picture and that control must end left out.
        for (const QString& n : {u"FotoCarro1"_s, u"FotoCarro2"_s, u"FotoCarro3"_s, u"FotoCarro4"_s, u"FotoMedidor"_s})
            nota.setFigura(n, esbocoDaNota(n));
        nota.alturaPagina = 279;
        // Down to the sketches' foot.
        nota.cabecalho.height = 184;
    }
    p.c1({QString()});
    p.c2({QString()});
    p.c3({QString()});
    p.c4({QString()});
    p.c6();
    // c5 runs first, as the argument: it writes the title and applies the address option, and c7
    // then places and sizes the text it answers.
    p.c7(p.c5({u"QrNome"_s}, {u"LbEndereco"_s, u"QrEndereco"_s, u"LbTelefone"_s, u"QrTelefone"_s}));
    p.totais(false);
    p.rodapeFinal();
    // With the ruled-lines option off QrDefeito is left out, whichever text it was given above.
    if (!opcaoDasNotas(hub_, OpcaoNota::LinhasOsAberta))
        nota.desliga(u"QrDefeito"_s);
}

// Uses the open order's layout for the delivery receipt: the customer's statement goes into
// QrDefeito, where the open order has its ruled lines.
void TOficinaServico::ColocaDadosReciboEntrega(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c1({QString()});
    nota.setTexto(u"QrDefeito"_s,
                  u"   Atesto para os devidos fins que retirei o equipamento acima especificado conforme minha solicitação e declaro que "
                  "está tudo de acordo conforme as informações desta empresa assino o rodapé deste Recibo de Entrega ratificando o "
                  "recebimento não tendo nada a ressaltar e requerer salvo as informações descritas no termo de garantia se este "
                  "existir.\r\n   Este Recibo deve ser impresso em duas vias de igual teor devidamente assinado e arquivado nesta "
                  "empresa."_s);
    p.c2({QString()});
    p.c3({QString()});
    p.c4({QString()});
    p.c6();
    // The receipt has a fixed title, so c5 isn't called and the address option isn't consulted.
    nota.setTexto(u"QrNome"_s, u"Recibo de Entrega"_s);
    p.c7(config_.textoOrcamento);
    // A receipt shows no amounts: `totais` isn't called, and the sums and their captions are
    // emptied here.
    for (const QString& n : {u"Soma"_s, u"Liquido"_s, u"QrTotalPagar"_s, u"QrTotalNota"_s, u"QrOutrosDescontos"_s, u"Desconto"_s})
        nota.setTexto(n, {});
    p.rodapeFinal();
}

// Fills both copies by name suffix. QRMemo1 collects the observation first and then the text of
// the kind, each as its own entry, so the order of the two calls is the order on paper.
void TOficinaServico::ColocaDadosOsAbertaDupla(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c1();
    p.c2();
    p.c3();
    p.c4();
    p.acrescenta(u"QRMemo1"_s, p.livre());
    // The address option reaches the second copy's controls alone; those of the first copy are not
    // in the list.
    p.acrescenta(u"QRMemo1"_s, p.c5({u"QrNome"_s, u"QrNome1"_s}, {u"LbEndereco1"_s, u"QrEndereco1"_s, u"LbTelefone1"_s, u"QrTelefone1"_s}));
}

// This layout takes no object description, so c1 doesn't write that caption and c2 doesn't touch
// its value. QRMemo1 receives the text of the kind alone.
void TOficinaServico::ColocaDadosOsAbertaDuplaSemLinha(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c1(kCopias, false);
    p.c2(kCopias, u": "_s, false);
    p.c3();
    p.c4();
    p.acrescenta(u"QRMemo1"_s, p.c5({u"QrNome"_s, u"QrNome1"_s}, {u"LbEndereco1"_s, u"QrEndereco1"_s, u"LbTelefone1"_s, u"QrTelefone1"_s}));
}

void TOficinaServico::ColocaDadosOsAbertaDuplaProduto(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c1();
    p.c2();
    p.c3();
    p.c4();
    p.acrescenta(u"QRMemo1"_s, p.livre());
    const double total = db_->Os.numberOf(u"TOTAL"_s), desconto = db_->Os.numberOf(u"DESCONTOTOTAL"_s);
    // Here the three sums are written even when they are zero, unlike `totais`, which blanks them.
    nota.setTexto(u"Soma"_s, dinheiro(total + desconto));
    nota.setTexto(u"Desconto"_s, dinheiro(desconto));
    nota.setTexto(u"Liquido"_s, dinheiro(total));
    p.acrescenta(u"QRMemo1"_s, p.c5({u"QrNome"_s, u"QrNome1"_s}, {u"LbEndereco1"_s, u"QrEndereco1"_s, u"LbTelefone1"_s, u"QrTelefone1"_s}));
}

void TOficinaServico::ColocaDadosOsAbertaDupla2(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c1({QString()});
    p.c2({QString()});
    p.c3({QString()});
    p.c4({QString()});
    p.acrescenta(u"QRMemo1"_s, p.livre());
    // The empty list and the false go together: this note keeps its address controls whatever the
    // option says, and c5 serves for the title and the text.
    p.acrescenta(u"QRMemo1"_s, p.c5({u"QrNome"_s, u"QrNome1"_s}, {}, false));
}

// Fills the closed order's note: sums by kind of line, payments, observation and text. Memo
// heights are set before the last call of `rodapeFinal`, which derives the footer from them, and
// the price controls are switched off at the end for the print types without values.
void TOficinaServico::ColocaDadosOsFechada(NotaOficina& nota)
{
    db::Query& os = db_->Os;
    Preenchimento p{*this, nota, hub_, os};
    p.c1({QString()});
    // The sums of services and of products over the printed lines.
    double servicos = 0, produtos = 0;
    if (db::Query* itens = nota.itens()) {
        for (int i = 0; i < itens->recordCount(); ++i)
            (itens->fieldAt(i, u"CONVERTE"_s).asString() == u"S"_s ? servicos : produtos) += itens->fieldAt(i, u"TOTAL"_s).asFloat();
    }
    nota.setTexto(u"SomaServicos"_s, dinheiro(servicos));
    nota.setTexto(u"SomaProdutos"_s, dinheiro(produtos));
    p.c3({QString()});
    p.c2({QString()});
    p.codigoFabrica();
    p.c4({QString()});
    // The order's payments: its company's rows of its number (or of its
    // invoice's instalments), read in document order until another's.
    QStringList pagamentos;
    const db::Query& rp = db_->RecPag;
    const QString numero = os.textOf(u"NUMERO"_s), nf = os.textOf(u"NF"_s).trimmed(), empresa = os.textOf(u"EMPRESA"_s);
    if (rp.isOpen())
        for (int i = 0; i < rp.recordCount(); ++i) {
            const QString documento = rp.fieldAt(i, u"DOCUMENTO"_s).asString();
            // The invoice number is tested for being filled, because with an empty one the search
            // would be for "-F" alone and would match other invoices' instalments. The loop stops
            // at the first row that fails, so the rows must come with this order's together at the
            // start.
            if (rp.fieldAt(i, u"EMPRESA"_s).asString() != empresa
                || !(documento.contains(numero) || (!nf.isEmpty() && documento.contains(nf + u"-F"_s))))
                break;
            pagamentos << Preenchimento::pagamento(rp, i);
        }
    const QStringList livre = linhasDe(p.livre());
    // The line count is the larger of the real lines and one line per 100 characters, to leave
    // room for long paragraphs that wrap. One paragraph of 450 characters counts as 4; with two
    // payments the memo gets 6 times 18, or 108 px.
    const int n = std::max<int>(int(livre.size()), int(p.livre().size() / 100));
    alturaMemo(nota, u"QRMemo1"_s, (pagamentos.size() + n) * 18.0);
    QStringList memo1;
    // An empty entry separates the observation from the payments; without an observation the
    // payments start at the top.
    if (!p.livre().isEmpty())
        memo1 << livre << QString();
    memo1 << pagamentos;
    nota.setTexto(u"QRMemo1"_s, memo1.join(u'\n'));
    const QStringList texto = linhasDe(p.c5({u"QrNome"_s}, {u"LbEndereco"_s, u"QrEnderecoX"_s, u"LbTelefone"_s, u"QrTelefone"_s}));
    nota.setTexto(u"QRMemo2"_s, texto.join(u'\n'));
    // The text box stops growing at 400 px: 30 lines take 360 px and a band of 365, while 40 lines
    // would need 480 and get 400 for both.
    const double px = std::min(12.0 * texto.size(), 400.0);
    alturaMemo(nota, u"QRMemo2"_s, px);
    nota.memo.height = pixels(std::min(px + 5, 400.0));
    // True here: a closed order with a zero total still prints its sums when it has a discount.
    p.totais(true);
    p.rodapeFinal();
    const QListWidgetItem* item = TipoImpressao->currentItem();
    const QString tipo = item ? item->text() : QString();
    // These names must match the list on screen letter by letter, as the entries of `kNotas` do.
    if (tipo == u"Nota serviço concluído só com valor total"_s || tipo == u"Nota serviço concluído sem valores"_s) {
        // The item line's own hook is removed along with the price controls, so it no longer runs
        // as each line prints.
        nota.detalhe.beforePrint = nullptr;
        for (const QString& c : {u"QrPrecoVenda"_s, u"QrLbPrecoUnitario"_s, u"QrDesconto"_s, u"QrLbDesc"_s, u"QrAcrescimo"_s, u"QrLbAcres"_s,
                                 u"QrTotal"_s, u"QrLbTotal"_s, u"SomaServicos"_s, u"SomaProdutos"_s, u"QrLbServico"_s, u"QrLbProduto"_s})
            nota.desliga(c);
        // Both types lose the prices and the partial sums; this one loses the net total too, while
        // the other keeps it.
        if (tipo == u"Nota serviço concluído sem valores"_s) {
            nota.desliga(u"QrTotalPagar"_s);
            nota.desliga(u"Liquido"_s);
        }
    }
}

// Fills the raw-material note from all the order's lines. Raw materials are summed apart from the
// rest, and the sums on paper are worked out here from the lines and not taken from the order's
// TOTAL.
void TOficinaServico::ColocaDadosMateriaPrima(NotaOficina& nota)
{
    db::Query& os = db_->Os;
    Preenchimento p{*this, nota, hub_, os};
    p.c1({QString()});
    p.c3({QString()});
    p.c2({QString()});
    p.codigoFabrica();
    p.c4({QString()});
    QStringList pagamentos;
    const db::Query& rp = db_->RecPag;
    if (rp.isOpen())
        for (int i = 0; i < rp.recordCount(); ++i)
            pagamentos << Preenchimento::pagamento(rp, i);
    const QStringList livre = linhasDe(p.livre());
    // 10 px for each observation line, 18 for each payment and 18 to spare: three lines and two
    // payments make 84 px.
    alturaMemo(nota, u"QRMemo1"_s, livre.size() * 10.0 + pagamentos.size() * 18.0 + 18);
    QStringList memo1;
    if (!p.livre().isEmpty())
        memo1 << livre << QString();
    memo1 << pagamentos;
    nota.setTexto(u"QRMemo1"_s, memo1.join(u'\n'));
    // This note puts nothing in QRMemo2, so its memo is closed to zero and the band to 5 px.
    p.tamanhoTexto(0);
    // Profit, raw material and the rest over every line.
    double lucro = 0, materia = 0, outros = 0;
    if (db::Query* itens = nota.itens()) {
        db::Query estoque(&hub_.ZivaraRede);
        for (int i = 0; i < itens->recordCount(); ++i) {
            const auto n = [&](const char* c) { return itens->fieldAt(i, QString::fromLatin1(c)).asFloat(); };
            // PRECOUNITARIO serves as the cost. A line without one is left out of the profit, or
            // its whole price would count as gain. Sold at 15 with a cost of 10 and a quantity of
            // 3, it adds 15.
            if (n("PRECOUNITARIO") > 0)
                lucro += (n("PRECOVENDA") - n("PRECOUNITARIO")) * n("QTDE");
            estoque.open(u"select tipoproduto from estoque where empresa="_s + db::quote(os.textOf(u"EMPRESA"_s)) + u" and codigo="_s
                         + db::quote(itens->fieldAt(i, u"CODIGO"_s).asString()) + u" limit 1"_s);
            // A code not found in the stock of the order's company counts with the rest, not as
            // raw material.
            const bool mp = estoque.isOpen() && !estoque.isEmpty() && estoque.textOf(u"TIPOPRODUTO"_s) == u"Matéria Prima"_s;
            (mp ? materia : outros) += n("TOTAL");
        }
    }
    const double desconto = os.numberOf(u"DESCONTOTOTAL"_s);
    nota.setTexto(u"LucroTotal"_s, dinheiro(lucro));
    // No share when what it is a share of is nothing.
    nota.setTexto(u"PercentualMateriaPrima"_s, outros - desconto != 0 ? dinheiro(materia * 100 / (outros - desconto)) : QString());
    nota.setTexto(u"MateriaPrima"_s, dinheiro(materia));
    // The surcharge is part of what the order is paid, as its total has it.
    const double acrescimo = os.numberOf(u"acrescimototal"_s);
    // Raw material stays out of both sums. With the rest at 120, a surcharge of 5 and a discount
    // of 20, Soma is 125.00 and Liquido 105.00.
    nota.setTexto(u"Soma"_s, dinheiro(outros + acrescimo));
    nota.setTexto(u"Liquido"_s, dinheiro(outros + acrescimo - desconto));
    nota.setTexto(u"Desconto"_s, dinheiro(desconto));
    p.rodapeFinal();
}

// Fills the two copies of the guarantee certificate. The heading goes to QrEmpresa, the name by
// which c4 knows to swap its two lines, and no logo is asked for.
void TOficinaServico::ColocaDadosGarantia(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    p.c4(kCopias, u"QrEmpresa"_s, false);
    p.c1();
    // Any kind other than a service order takes the quote's text; `imprimirNota` makes the same
    // choice when it warns that the text is empty, so the two must change together.
    const QString texto = db_->Os.textOf(u"NUMERO"_s).left(2) != data::kind::ServiceOrder ? config_.textoOrcamento : config_.textoServico;
    for (const QString& n : {u"QrNome"_s, u"QrNome1"_s})
        nota.setTexto(n, OSNovo->text());
    p.acrescenta(u"QrObs"_s, texto);
    p.acrescenta(u"QrObs1"_s, texto);
    // Once c2 has found the object, the description's caption gets a colon to match the others.
    // This must follow c1, which writes the bare caption.
    if (p.c2(kCopias, u":"_s))
        for (const QString& s : kCopias)
            nota.setTexto(u"LbDescricao"_s + s, p.legenda(LbDescricao, "Descrição") + u':');
}

// Fills the warranty order and its stub with the object's data. It reads the object itself because
// the stub repeats just the plate and the model, which the copy suffixes of c2 can't express.
void TOficinaServico::ColocaDadosCce(NotaOficina& nota)
{
    Preenchimento p{*this, nota, hub_, db_->Os};
    db::Query v(&hub_.ZivaraRede);
    const QString placa = db_->Os.textOf(u"PLACA"_s);
    v.open(u"select * from veiculos where placa="_s + db::quote(placa) + u" limit 1"_s);
    // Without an object nothing is written, and the note prints with the captions of its layout.
    if (placa.trimmed().isEmpty() || !v.isOpen() || v.isEmpty())
        return;
    const auto poe = [&](const QString& controle, const QLabel* l, const char* padrao, const char* campo) {
        nota.setTexto(controle, p.legenda(l, padrao) + u':' + v.textOf(QString::fromLatin1(campo)));
    };
    poe(u"LbPlaca"_s, LbPlaca, "Placa", "PLACA");
    poe(u"LbModelo"_s, LbModelo, "Modelo", "MODELO");
    poe(u"LbCor"_s, LbCor, "Cor", "COR");
    poe(u"LbChassi"_s, LbChassi, "Chassi", "CHASSI");
    poe(u"LbPlaca1"_s, LbPlaca, "Placa", "PLACA");
    poe(u"LbModelo1"_s, LbModelo, "Modelo", "MODELO");
}

namespace {

// Ties a print type to its layout, the method that fills it and the lines it needs.
struct NotaDoTipo {
    const char* tipo;
    LayoutOficina layout;
    void (TOficinaServico::*filler)(NotaOficina&);
    bool itens;        // prints the order's lines (without raw materials)
    bool todosItens;   // every line, raw materials included
};

// Names are compared whole, so one may begin with another and the order of the entries doesn't
// matter. Several types share a layout and a filler; the filler tells them apart by the item
// selected on screen, so a renamed type must be changed there as well.
constexpr NotaDoTipo kNotas[] = {
    {"Certificado de Garantia", LayoutOficina::Garantia, &TOficinaServico::ColocaDadosGarantia, true, false},
    {"Certificado de Garantia CCE", LayoutOficina::Cce, &TOficinaServico::ColocaDadosCce, false, false},
    {"Serviço Aberto com via pro Cliente com Produtos", LayoutOficina::DuplaProduto, &TOficinaServico::ColocaDadosOsAbertaDuplaProduto,
     true, false},
    {"Serviço Aberto com via pro Cliente com Linhas em Baixo", LayoutOficina::Dupla2, &TOficinaServico::ColocaDadosOsAbertaDupla2, false,
     false},
    {"Serviço Aberto com via pro Cliente", LayoutOficina::Dupla, &TOficinaServico::ColocaDadosOsAbertaDupla, false, false},
    {"Serviço Aberto com via pro Cliente sem Linhas", LayoutOficina::DuplaSemLinha, &TOficinaServico::ColocaDadosOsAbertaDuplaSemLinha,
     false, false},
    {"Serviço Aberto", LayoutOficina::LetterAberto, &TOficinaServico::ColocaDadosOsAberta, false, false},
    {"Serviço Aberto sem Linhas", LayoutOficina::LetterAberto, &TOficinaServico::ColocaDadosOsAberta, false, false},
    {"Serviço Concluído", LayoutOficina::LetterFechado, &TOficinaServico::ColocaDadosOsFechada, true, false},
    {"Nota serviço concluído sem valores", LayoutOficina::LetterFechado, &TOficinaServico::ColocaDadosOsFechada, true, false},
    {"Nota serviço concluído só com valor total", LayoutOficina::LetterFechado, &TOficinaServico::ColocaDadosOsFechada, true, false},
    {"Recibo de Entrega", LayoutOficina::LetterAberto, &TOficinaServico::ColocaDadosReciboEntrega, false, false},
    {"Nota Simples com Matéria Prima", LayoutOficina::MateriaPrima, &TOficinaServico::ColocaDadosMateriaPrima, true, true},
};

} // namespace

// Answers false only when the type has no entry in `kNotas`, and true for a known type even when
// there was no page to print. The steps are fixed: open the lines, fill the note, run its hooks,
// then take the report.
bool TOficinaServico::imprimirNota(const QString& tipo, const QString& modo)
{
    const NotaDoTipo* achado = nullptr;
    for (const NotaDoTipo& n : kNotas)
        if (tipo == QString::fromUtf8(n.tipo))
            achado = &n;
    if (!achado)
        return false;
    db::Query& os = db_->Os;
    // The lines as the grid orders them; a line of no kind is a product.
    db::Query itens(&hub_.ZivaraRede);
    // Types without item lines leave the query closed, and the note is given a null pointer in its
    // place.
    if (achado->itens) {
        QString sql = u"select * from osdet where Empresa="_s + db::quote(os.textOf(u"EMPRESA"_s)) + u" and Numero="_s
                      + db::quote(os.textOf(u"NUMERO"_s));
        // Without the coalesce a line whose kind is null would fail the comparison in SQL and
        // vanish from the note.
        if (!achado->todosItens)
            sql += u" and coalesce(converte,'')<>'M'"_s;
        // The grid's sort column is a column name; anything else sorts by entry.
        itens.open(sql + u" order by "_s + (db::isPlainTableName(ordem_) ? ordem_ : u"recno"_s));
    }
    if (achado->layout == LayoutOficina::Garantia) {
        // The guarantee's wording is the shop's: a certificate without it is
        // told, with the page where it is written.
        const bool ordem = os.textOf(u"NUMERO"_s).left(2) == data::kind::ServiceOrder;
        // Text made of spaces alone counts as missing. The message informs and doesn't stop: the
        // certificate is still made and printed afterwards.
        if ((ordem ? config_.textoServico : config_.textoOrcamento).trimmed().isEmpty())
            ui::ShowMessageBox(nick()
                                   + (ordem ? u", o Certificado de Garantia sai sem o texto da garantia: escreva-o em Configuração Global, "
                                              "página Ordem de Serviço, campo \"Dados sobre Forma de Pagamento e Garantia que deve "
                                              "aparecer no Corpo da Ordem de Serviço\", e abra a Oficina de novo."_s
                                            : u", o Certificado de Garantia sai sem o texto da garantia: escreva-o em Configuração Global, "
                                              "página Orçamento, campo \"Dados sobre forma de pagamento e garantia que deve aparecer na "
                                              "impressão Nota de Orçamento\", e abra a Oficina de novo."_s),
                               u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    }
    NotaOficina nota(hub_, achado->layout, os, achado->itens ? &itens : nullptr);
    (this->*(achado->filler))(nota);
    if (!nota.temPagina()) {
        // The report kept from an earlier print is dropped, so that `ultimaNota` doesn't go on
        // holding another note.
        ultimaNota.reset();
        return true;
    }
    // A mode beginning with V is a preview, and only then are the version and the small logo put
    // in.
    if (modo.startsWith(u'V'))
        nota.aoVisualizar();
    nota.antesDeImprimir();
    // Taken after the filler and the hooks, since the report shows the note as it stands at this
    // call.
    ultimaNota = nota.relatorio();
    printing::PreVisualizaNovo(this, ultimaNota, modo);
    return true;
}

} // namespace workshop::internal
