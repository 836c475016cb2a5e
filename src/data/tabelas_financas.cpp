// Table definitions: finance, cash book and collection.
#include "data/tabledef.h"
#include <QDateTime>

namespace data {

namespace {

// The factory banks with the print positions of their bank slips and of a
// cheque. Three slip layouts serve them all.
void addBanks(BuildContext& ctx)
{
    if (!ctx.isEmpty())
        return;
    const QStringList layoutA = {"5", "11", "5", "560", "68", "11", "68", "96", "102", "560", "120", "11", "248", "11"};
    const QStringList layoutB = {"21", "9", "16", "520", "76", "9", "76", "142", "100", "490", "134", "11", "245", "11"};
    const QStringList layoutC = {"23", "16", "23", "608", "78", "16", "78", "96", "102", "569", "130", "16", "253", "16"};
    // ChequeValor, ChequeExtenso, ChequeNominal, ChequeCidade, ChequeDia,
    // ChequeMes, ChequeAno, ChequeExtenso2: top and left of each.
    const QStringList cheque = {"14", "516", "48", "74", "122", "27", "188", "257", "126", "133", "189", "508", "188", "622", "70", "74"};
    struct Bank {
        const char* code;
        QString name;
        const QStringList* layout;
    };
    const Bank banks[] = {
        {"001", QStringLiteral("BANCO DO BRASIL"), &layoutA}, {"356", QStringLiteral("REAL"), &layoutC},
        {"104", QStringLiteral("CX ECONOMICA FEDERAL"), &layoutC}, {"641", QStringLiteral("BILBAO VIZCAYA"), &layoutC},
        {"422", QStringLiteral("SAFRA"), &layoutC}, {"347", QStringLiteral("SUDAMERIS"), &layoutC},
        {"215", QStringLiteral("AMERICA DO SUL"), &layoutC}, {"399", QStringLiteral("BAMERINDUS"), &layoutC},
        {"008", QStringLiteral("MERIDIONAL"), &layoutC}, {"230", QStringLiteral("BANDEIRANTES"), &layoutC},
        {"351", QStringLiteral("BOZZANO SIMONSEN"), &layoutC}, {"033", QStringLiteral("BANESPA"), &layoutC},
        {"028", QStringLiteral("BANEB"), &layoutC}, {"029", QStringLiteral("BANERJ"), &layoutC},
        {"341", QStringLiteral("ITAÚ"), &layoutC}, {"282", QStringLiteral("BBC"), &layoutC},
        {"291", QStringLiteral("BCN"), &layoutC}, {"409", QStringLiteral("UNIBANCO"), &layoutB},
        {"237", QStringLiteral("BRADESCO"), &layoutC}, {"453", QStringLiteral("RURAL"), &layoutC},
    };
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QList<QStringList> rows;
    for (const Bank& b : banks) {
        QStringList row = {QString::fromLatin1(b.code), b.name};
        row << *b.layout << now << QStringLiteral("F") << QStringLiteral("") << cheque;
        rows << row;
    }
    ctx.insertRows(QStringLiteral(
                       "codigo,descricao,LocalPagamentotop,LocalPagamentoleft,Vencimentotop,Vencimentoleft,DataEmissaotop,"
                       "DataEmissaoleft,Documentotop,Documentoleft,Valortop,Valorleft,Instrucaotop,Instrucaoleft,ComplementoTop,"
                       "Complementoleft,Atualizado,EmitirLocal,Instrucao,ChequeValorTop,ChequeValorLeft,ChequeExtensoTop,"
                       "ChequeExtensoLeft,ChequeNominalTop,ChequeNominalLeft,ChequeCidadeTop,ChequeCidadeLeft,ChequeDiaTop,"
                       "ChequeDiaLeft,ChequeMesTop,ChequeMesLeft,ChequeAnoTop,ChequeAnoLeft,ChequeExtenso2Top,ChequeExtenso2Left"),
                   rows);
}

} // namespace

void registerFinanceTables(TableCatalog& catalog)
{
    // Ledger history and collection.
    catalog.add({.registryName = QStringLiteral("hstconta"),
                 .table = QStringLiteral("hstconta"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int(0); Empresa varchar(15); Tipo varchar(1); CustoSecundario varchar(40); "
                              "CustoPrincipal varchar(40); Historico blob; FormaPagamento varchar(30); Documento varchar(20); "
                              "DataDocumento date; Cliente varchar(60); DaTaVencimento date; ValorPrevisto double(14,4); "
                              "DataPagamento date; ValorReal double(14,4); ClienteConta varchar(20); "
                              "NumeroDocumento varchar(30); TipoLancamento varchar(15); Conciliado varchar(3); "
                              "Anexado varchar(5); DataHoraAtualizado datetime; Operador varchar(40); nf varchar(10)"),
                 .indexes = {{QStringLiteral("DaTaVencimento"), QStringLiteral("DaTaVencimento")}, {QStringLiteral("DataPagamento"), QStringLiteral("DataPagamento")}, {QStringLiteral("Cliente"), QStringLiteral("Cliente")}, {QStringLiteral("Documento"), QStringLiteral("Documento")}, {QStringLiteral("NumeroDocumento"), QStringLiteral("NumeroDocumento")}}});
    catalog.add({.registryName = QStringLiteral("bordero"),
                 .table = QStringLiteral("bordero"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Cliente varchar(90); Documento varchar(20); DataEmissao date; "
                              "DataVencimento date; ValorPrincipal double(14,4); ValorNegociado double(14,4); "
                              "ValorSemEncargos double(14,4); Plano varchar(5); ValorParcela double(14,4); "
                              "ValorRepasse double(14,4); DataPagamento date; Ocorrencia varchar(20)"),
                 .indexes = {{QStringLiteral("EmpDoc"), QStringLiteral("Empresa,Documento")}}});
    catalog.add({.registryName = QStringLiteral("hstcobra"),
                 .table = QStringLiteral("hstcobra"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Historico varchar(90); FormaPagamento varchar(30); "
                              "Documento varchar(20); DataDocumento date; Cliente varchar(60); DaTaVencimento date; "
                              "ValorPrevisto double(16,4); DataPagamento date; ValorReal double(16,4)")});
    catalog.add({.registryName = QStringLiteral("ocorreu"),
                 .table = QStringLiteral("ocorreu"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Documento varchar(20); DataHoraContato datetime; "
                              "Contato varchar(20); DataHoraRetornar datetime; Cliente varchar(60); Ocorrencia varchar(40); "
                              "Observacao blob; Operador varchar(40); marca varchar(1)")});
    catalog.add({.registryName = QStringLiteral("ocorreuhst"),
                 .table = QStringLiteral("ocorreuhst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Documento varchar(20); DataHoraContato datetime; "
                              "Contato varchar(20); Cliente varchar(60); Ocorrencia varchar(40); Observacao blob; "
                              "Operador varchar(40)")});

    // Cash book.
    catalog.add({.registryName = QStringLiteral("caixa"),
                 .table = QStringLiteral("caixa"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
                              "Cliente varchar(60); FormaPagamento varchar(40); Documento varchar(20); "
                              "NumeroDocumento varchar(30); Valor double(16,4); Vendedor varchar(40); Desconto double(16,4); "
                              "Operador varchar(40); NumeroCaixa varchar(2)"),
                 .indexes = {{QStringLiteral("CaixaEmpDoc"), QStringLiteral("Empresa,Documento")}, {QStringLiteral("CaixaData"), QStringLiteral("DataEmissao")}},
                 .after = fillSaleIssueTimes});
    catalog.add({.registryName = QStringLiteral("caixahst"),
                 .table = QStringLiteral("caixahst"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
                              "Cliente varchar(60); FormaPagamento varchar(40); Documento varchar(20); "
                              "NumeroDocumento varchar(30); Valor double(16,4); Vendedor varchar(40); Desconto double(16,4); "
                              "Operador varchar(40); NumeroCaixa varchar(2)")});
    catalog.add({.registryName = QStringLiteral("caixapaf"),
                 .table = QStringLiteral("caixapaf"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); DataEmissao date; DataHoraEmissao datetime; "
                              "FormaPagamento varchar(40); Documento varchar(20); Valor double(16,4); Vendedor varchar(40); "
                              "Desconto double(16,4); Operador varchar(40); NumeroCaixa varchar(2); "
                              "NumeroFabricacao varchar(20); coo varchar(10); ccf varchar(10); gnf varchar(10); "
                              "grg varchar(10); cdc varchar(10); Denominacao varchar(2)")});

    // Bank balances: the scratch database, or its twin on the server without a sender.
    catalog.add({.registryName = QStringLiteral("tmp\\saldo"),
                 .table = QStringLiteral("saldo"),
                 .selector = QStringLiteral("*tmp"),
                 .columns = QStringLiteral(
                              "Recno int; NomeBanco varchar(25); NumeroConta varchar(20); MesAno varchar(7); "
                              "ClienteConta varchar(20); ContaMesAno varchar(40); Entrada double(16,2); Saida double(16,2); "
                              "EntradaConciliada double(16,2); SaidaConciliada double(16,2); "
                              "EntradaNaoConciliada double(16,2); SaidaNaoConciliada double(16,2); Processado varchar(1); "
                              "Saldo double(16,2); SaldoNaoConciliado double(16,2); SaldoRealComLimite double(16,2); "
                              "SaldoFuturoComLimite double(16,2); SaldoRealizado double(16,2); DiasUsandoLimite int")});

    // Rules and rates.
    catalog.add({.registryName = QStringLiteral("rateio"),
                 .table = QStringLiteral("rateio"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; EmpresaRateio varchar(15); secundario varchar(30); Empresa varchar(15); "
                              "PrincipalRatiar varchar(30); SecundarioRatiar varchar(30); Percentual double(5,2)")});
    catalog.add({.registryName = QStringLiteral("dolar"),
                 .table = QStringLiteral("dolar"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Data date; Valor double(16,4); ValorOficial double(16,4)")});
    catalog.add({.registryName = QStringLiteral("vendedorcom"),
                 .table = QStringLiteral("vendedorcom"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Empresa varchar(15); Codigo varchar(11); Nome varchar(40); ComPer double(5,2); "
                              "ComVal double(10,2)")});
    catalog.add({.registryName = QStringLiteral("margem"),
                 .table = QStringLiteral("margem"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; MargemInicio double(16,4); MargemFim double(16,4); Comissao double(16,4)")});
    catalog.add({.registryName = QStringLiteral("escvendedor"),
                 .table = QStringLiteral("escvendedor"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; Vendedor varchar(40); Data date; qtde int")});

    // Banks.
    catalog.add({.registryName = QStringLiteral("banco"),
                 .table = QStringLiteral("banco"),
                 .selector = QStringLiteral("Rede"),
                 .columns = QStringLiteral(
                              "Recno int; codigo varchar(3); descricao varchar(30); LocalPagamentotop int; "
                              "LocalPagamentoleft int; Vencimentotop int; Vencimentoleft int; DataEmissaotop int; "
                              "DataEmissaoleft int; Documentotop int; Documentoleft int; Valortop int; Valorleft int; "
                              "Instrucaotop int; Instrucaoleft int; ComplementoTop int; Complementoleft int; "
                              "Atualizado datetime; EmitirLocal char(1); Instrucao blob; ChequeValorTop int; "
                              "ChequeValorLeft int; ChequeExtensoTop int; ChequeExtensoLeft int; ChequeNominalTop int; "
                              "ChequeNominalLeft int; ChequeCidadeTop int; ChequeCidadeLeft int; ChequeDiaTop int; "
                              "ChequeDiaLeft int; ChequeMesTop int; ChequeMesLeft int; ChequeAnoTop int; ChequeAnoLeft int; "
                              "ChequeExtenso2Top int; ChequeExtenso2Left int; ChequeExtensoWidth int"),
                 .indexes = {{QStringLiteral("Codigo"), QStringLiteral("Primary")}, {QStringLiteral("BancoDescricao"), QStringLiteral("descricao")}},
                 .after = addBanks});
}

} // namespace data
