#include "finance/collection/collectionprints.h"
#include "platform/report/bandedreport.h"
#include "shell/routines/conversions.h"
#include <utility>

using namespace Qt::StringLiterals;

namespace finance::internal {

namespace {

QString printMoney(double v) { return shell::FormatMaskedNumber(u"#,##0.00"_s, v); }

// A field of free text across the band, wrapped, `lines` text lines high.
report::BandField printText(const QString& name, const QString& text, double top, double lines = 1, bool bold = false)
{
    report::BandField f;
    f.name = name;
    f.text = text;
    f.left = 0;
    f.top = top;
    f.width = 180;
    f.height = lines * 4.5;
    f.wrap = true;
    f.bold = bold;
    return f;
}

// The rows of paragraphs: each paragraph its own field, the band as high as they need.
double printParagraphs(report::Band& band, const QStringList& paragraphs, double top, const QString& prefix)
{
    int i = 0;
    for (const QString& p : paragraphs) {
        const double lines = std::max(1.0, std::ceil(double(p.size()) / 100.0)) + double(p.count(u'\n'));
        band.fields.push_back(printText(prefix + QString::number(++i), p, top, lines));
        top += lines * 4.5 + 3;
    }
    band.height = top;
    return top;
}

// The table's titles printed at the foot of the band above the rows (the
// letter's greeting, the agreement's parties), in place of the page header:
// the reader meets them right above the lines they name.
void titlesUnder(report::BandedReport& r, report::Band& band)
{
    const double top = band.height;
    int i = 0;
    for (report::Column& c : r.columns) {
        report::BandField f;
        f.name = u"Titulo"_s + QString::number(++i);
        f.text = std::exchange(c.caption, QString());
        f.left = c.left;
        f.top = top;
        f.width = c.width;
        f.align = c.align;
        f.bold = true;
        band.fields.push_back(f);
    }
    band.height = top + 6;
}

// The debtor's address and telephones, each part only when it is filled.
QString debtorAddress(const Debtor& d)
{
    QStringList parts;
    auto add = [&parts](const QString& caption, const QString& value) {
        if (!value.trimmed().isEmpty())
            parts << caption + value.trimmed();
    };
    add({}, d.endereco);
    add({}, d.bairro);
    add(u"Cep:"_s, d.cep);
    add(u"Cid:"_s, d.cidade);
    add(u"UF:"_s, d.uf);
    add(u"Fone Res:"_s, d.foneResidencial);
    add(u"Fone Com:"_s, d.foneComercial);
    return parts.join(u", "_s);
}

std::shared_ptr<report::BandedReport> printBase(const ReportTitles& t, const QString& title)
{
    auto r = std::make_shared<report::BandedReport>();
    r->title = title;
    r->subtitle = t.company;
    r->thirdTitle = t.selection;
    r->picture = t.logo;
    r->masks.number = [](const QString& mask, double v) { return shell::FormatMaskedNumber(mask, v); };
    r->masks.date = [](const QString& mask, const QDateTime& m) { return shell::FormatMaskedDate(mask, m); };
    return r;
}

report::Column printColumn(const QString& caption, double left, double width, report::Align align = report::Align::Left,
                           report::Format format = report::Format::Text)
{
    report::Column c;
    c.caption = caption;
    c.left = left;
    c.width = width;
    c.align = align;
    c.format = format;
    return c;
}

} // namespace

std::shared_ptr<report::BandedReport> syntheticListing(const ReportTitles& t, const std::vector<ListingDebt>& rows)
{
    auto r = printBase(t, u"Listagem Sintética de Relação de Cobrança"_s);
    const double px = report::kPixel;
    r->columns = {printColumn(u"Cliente"_s, 0, 160 * px),
                  printColumn(u"Telefone"_s, 162 * px, 70 * px),
                  printColumn(u"Chq/Ban/Agc"_s, 234 * px, 76 * px),
                  printColumn(u"Documento"_s, 312 * px, 110 * px),
                  printColumn(u"Emissão"_s, 424 * px, 48 * px, report::Align::Center),
                  printColumn(u"Vencim."_s, 474 * px, 48 * px, report::Align::Center),
                  printColumn(u"Valor R$"_s, 524 * px, 50 * px, report::Align::Right),
                  printColumn(u"Forma Pagamento"_s, 576 * px, 90 * px),
                  printColumn(u"Corrigido"_s, 668 * px, 60 * px, report::Align::Right)};
    r->sumLabels = {{u"Total Previsto:"_s, 350 * px, 80 * px, 0}, {u"Corrigido:"_s, 550 * px, 80 * px, 0}};
    r->sums = {{.left = 440 * px, .width = 80 * px}, {.left = 650 * px, .width = 80 * px}};
    for (const ListingDebt& l : rows) {
        const CollectionDebt& d = l.debt;
        r->addRow({d.cliente, l.telefone, d.numeroDocumento, d.documento, shell::FormatDateShortYear(d.dataDocumento),
                   shell::FormatDateShortYear(d.dataVencimento), printMoney(d.valorPrevisto), d.formaPagamento,
                   printMoney(l.corrigido)},
                  {}, {d.valorPrevisto, l.corrigido});
    }
    return r;
}

QString letterOpening(int n)
{
    switch (n) {
    case 1:
    case 5:
        return u"       Informamos que encontra-se em nosso poder, títulos de sua responsabilidade acusando falta de pagamento, conforme relacionado abaixo."_s;
    case 2:
        return u"       Apesar de os títulos vencidos relacionados a seguir terem sido objeto de varios telefonemas na tentativa de solucionar amigavelmente a dívida, ainda não recebemos nenhum posicionamento favorável de sua parte."_s;
    case 3:
        return u"       Precisamos da URGENTE quitação do(s) título(s) abaixo relacionado(s)."_s;
    default:
        return {};
    }
}

QString letterBody(int n, const CollectionSettings& s)
{
    const QString thanks = u"       Agradecemos a atenção dispensada."_s;
    const QString bring = u"       Para facilitar o seu atendimento apresente esta notificação."_s;
    QStringList p;
    switch (n) {
    case 1:
        p = {u"       Solicitamos a gentileza de comparecer em nosso escritório, a "_s + s.endereco
                 + u" para juntos encontrarmos uma solução da melhor forma possível."_s,
             u"       O seu comparecimento, evitará a contínua cobrança de encargos moratórios."_s,
             u"       "_s + s.mensagemCarta, thanks, bring};
        break;
    case 2:
        p = {u"       Aguardamos seu comparecimento para tratar da pendência em pauta, tão logo receba esta correspondência, em nosso escritório situado a "_s
                 + s.endereco,
             u"       Tal providência ajudará a encontrarmos uma solução amigável."_s, u"       "_s + s.mensagemCarta, thanks, bring};
        break;
    case 3:
        p = {u"       Após nossos diversos telefonemas nas últimas semanas, nós certamente aguardávamos seu comparecimento até o presente momento. Ou, ao menos, um cordial posicionamento."_s,
             u"       Considerando seguidas tentativas amigáveis de cobrança cabe a nós, respeitosa e amigavelmente alertá-lo de que o descumprimento a esta nossa última tentativa de receber a dívida, até 03 (três) dias após o recebimento desta, acarretará incontinenti na propositura das sanções cabíveis. Solicitamos poupar a ambos o dispêncio de tempo, esforço e capital. Basta comparecer das 08:00 as 18:00 em nosso escritório situado à "_s
                 + s.endereco + u" para encontrarmos uma solução."_s,
             u"       Agradecemos o pronto atendimento,"_s};
        break;
    case 4:
        p = {u"       Encontra-se em nosso poder para COBRANÇA título de crédito de responsabilidade V.Sa. tendo como credor."_s,
             u"       Outrossim, informamos que, não sendo possível e amigável seremos obrigados a requerer a falência dessa empresa, com sérias sonsequências para os sócios da mesma."_s,
             u"       Todavia, havendo interesse de V.Sa. em evitar tal medida compareça em nossa Assessoria Jurídica em 48 (quarenta e oito horas), juntos buscaremos composição."_s,
             s.mensagemCarta + u"\n\n\n\n\n\n\n\n                                    ______________________________\n\n                                    DEPARTAMENTO DE COBRANÇA"_s};
        break;
    case 5:
        p = {u"       Após diversas tentativas não obtivemos sucesso na negociação através de contato telefônico,  viemos através desta solicitar posicionamento quanto a quitação dos débitos descritos, sob pena  de protesto automático de titulo e inclusão no SPC/SERASA.       "_s
                 + s.mensagemCarta,
             thanks,
             bring + u"\n       Se até o recebimento desta, V.Sa. tiver quitado seu débito, desconsidere esta cobrança."_s};
        break;
    default:
        break;
    }
    return p.join(u"\n\n"_s);
}

QString collectionDateLine(const CollectionSettings& s, const QDate& today)
{
    return s.cidadeEstado + u", "_s + shell::GetWeekdayName(today) + u' ' + shell::FormatDateInWords(today);
}

std::shared_ptr<report::BandedReport> TCartaCobranca::PrCarta() const
{
    const int n = numero;
    const ReportTitles& t = titles;
    const CollectionSettings& s = settings;
    const Debtor& d = devedor;
    auto r = printBase(t, u"Cobrança Extra Judicial"_s);
    r->subtitle = collectionDateLine(s, today);
    r->thirdTitle = u"Carta "_s + QString::number(n);
    QStringList head{u"Prezado(a) Senhor(a): "_s + d.nome};
    if (const QString address = debtorAddress(d); !address.isEmpty())
        head << address;
    if (!letterOpening(n).isEmpty())
        head << letterOpening(n);
    printParagraphs(r->pageChild, head, 0, u"Cabecalho"_s);
    if (n != 4) {
        r->columns = {printColumn(u"Documento"_s, 0, 40), printColumn(u"Forma de Pagamento"_s, 42, 40),
                      printColumn(u"Vencimento"_s, 84, 25, report::Align::Center),
                      printColumn(u"Valor R$"_s, 111, 25, report::Align::Right),
                      printColumn(u"Chq / Banco / Agência / Cartão"_s, 138, 45)};
        titlesUnder(*r, r->pageChild);
        r->sumLabels = {{u"Total:"_s, 84, 25, 0}};
        r->sums = {{.left = 111, .width = 25}};
        for (const CollectionDebt& x : debts)
            r->addRow({x.documento, x.formaPagamento, shell::FormatDateText(x.dataVencimento), printMoney(x.valorPrevisto),
                       x.numeroDocumento},
                      {}, {x.valorPrevisto});
    }
    printParagraphs(r->summary, letterBody(n, s).split(u"\n\n"_s), 4, u"Corpo"_s);
    printParagraphs(r->summaryChild,
                    {u"Remetente:"_s + remetente, u"END:"_s + s.endereco, s.cidadeEstado, u"CEP:"_s + s.cep,
                     u"TELEFONE:"_s + s.telefone, u"E-EMAIL:"_s + s.email},
                    2, u"Remetente"_s);
    r->endLines();
    return r;
}

QString paymentSentence(const QString& count, int day, const QString& amountShown, double amount)
{
    return u"O(s) Devedor(es) pagará(ão) o valor confessado, em ("_s + count + u") parcelas, vincendas no dia "_s
           + QString::number(day).rightJustified(2, u'0') + u" de cada mês, amortizadas em Nota "_s
           + u"Promissória no valor Total de R$ "_s + amountShown + u" ("_s + shell::SpellAmount(amount)
           + u"), a qual será substituída posteriormente "_s
           + u"por cheques no valor de cada parcela relacionada conforme tabela acima especificada, "_s
           + u" de emissão do confidente devedor."_s;
}

std::shared_ptr<report::BandedReport> TFormularioParcelamento::PrParcelamento() const
{
    const ReportTitles& t = titles;
    const CollectionSettings& s = settings;
    const Creditor& c = credor;
    const Debtor& d = devedor;
    const QString& count = parcelas;
    const QString& amountShown = valorCorrigido;
    const std::vector<PlanRow>& plan = plano;
    auto r = printBase(t, u"Instrumento Particular de Composição de Dívida"_s);
    r->thirdTitle.clear();
    const QString cnpj = d.cpf.trimmed().isEmpty() ? d.cgc : d.cpf;
    printParagraphs(r->pageChild,
                    {u"1 - Credor: "_s + c.razaoSocial, u"END: "_s + c.endereco, u"CNPJ: "_s + c.cnpj,
                     u"2 - Devedor: "_s + d.nome,
                     u"END: "_s + d.endereco + u" - "_s + d.bairro + u" - "_s + d.cidade + u" - "_s + d.uf, u"CNPJ: "_s + cnpj,
                     u"3 - Origem do Débito: "_s + origem.trimmed(), u"4 - Condições de Pagamento:"_s},
                    0, u"Partes"_s);
    r->columns = {printColumn(u"Documento"_s, 0, 35), printColumn(u"Banco"_s, 37, 40), printColumn(u"Cheque"_s, 79, 30),
                  printColumn(u"Vencimento"_s, 111, 25, report::Align::Center),
                  printColumn(u"Valor R$"_s, 138, 30, report::Align::Right)};
    titlesUnder(*r, r->pageChild);
    r->sumLabels = {{u"4.1 - Total:"_s, 111, 25, 0}};
    r->sums = {{.left = 138, .width = 30}};
    for (const PlanRow& p : plan)
        r->addRow({p.documento, p.banco, p.cheque, shell::FormatDateText(p.vencimento), printMoney(p.valor)}, {}, {p.valor});
    const int day = plan.empty() ? 0 : plan.back().vencimento.day();
    const QString city = s.cidadeEstado.section(u'-', 0, 0).section(u'/', 0, 0).trimmed();
    printParagraphs(r->summary,
                    {u"5 - Confissão da Dívida"_s,
                     u"O(s) Devedor(es), sem intenção de novar, confessa(m), neste ato, dever ao Credor o valor citado no subitem 4.1, decorrente da(s) obrigação(ões) mencionada(s) no Item 4, já incluído os encargos moratórios, e como devedor ou responsável pelo débito acima, assume o compromisso de liquidá-lo ás condições ali expressas, estando ciente de que, caso não seja cumprido o presente compromisso, sujeito-me às sansões do Art. 580 e 585 incisos I e II do código de Processo Civil."_s,
                     u"6 - Pagamento do Principal e Encargos"_s, paymentSentence(count, day, amountShown, shell::ParseFloatText(amountShown)),
                     u"7 - Vencimento Antecipado:"_s,
                     u"É facultado ao Credor considerar antecipadamente vencido este contrato, independente de aviso, respondendo o(s) Devedor(es) pela totalidade da dívida reconhecida no item 4.1 deste, nas seguintes hipóteses:"_s,
                     u"7.1 - se o(s) devedor(es) inadimplir(em) qualquer de suas obrigações, sofrer legítimo protesto ou o devedor principal pedir concordata;"_s,
                     u"7.2 - se houver medida ou evento que possa afetar as garantias  ou direitos creditórios do credor."_s,
                     u"8 - Atraso:"_s,
                     u"Se houver atraso, o(s) Devedor(es) pagará(ão) juros moratórios de 12% (doze por cento) ao ano e multa de 2% (dois por cento)."_s,
                     u"9 - Foro"_s,
                     u"Fica eleito o foro da comarca de "_s + city
                         + u" para dirimir as questões deste instrumento, podendo o credor optar pelo domicílio do(s) Devedor(es)."_s},
                    4, u"Clausula"_s);
    printParagraphs(r->summaryChild,
                    {collectionDateLine(s, today), u"______________________________          ______________________________"_s,
                     c.razaoSocial.leftJustified(40) + d.nome, u"Credor                                  Devedor"_s,
                     u"Testemunhas"_s, u"______________________________          ______________________________"_s},
                    2, u"Assinaturas"_s);
    r->endLines();
    return r;
}

} // namespace finance::internal
