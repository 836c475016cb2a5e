// The field-service papers of the workshop's print panel: the front-and-back
// order (the customer, the equipment and the grids written by hand at the
// customer's site) and the service note a technician takes on the visit.
// Both always open a preview, whichever button asked.
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "workshop/osfrenteverso.h"
#include "comms/comms_api.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/quietabort.h"
#include "printing/api/preview.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include <QFile>

namespace workshop::internal {

using namespace Qt::StringLiterals;

void TOficinaServico::OrdemFrenteVerso()
{
    const db::Query& os = db_->Os;
    auto forma = std::make_shared<TOsFrenteVerso>();
    // One picture heads both pages, when the shop keeps one.
    const QString logo = hub_.inProgramFolder(u"bmp/logoverso.jpg"_s);
    if (QFile::exists(logo)) {
        forma->ImagemFrente = QImage(logo);
        forma->ImagemVerso = forma->ImagemFrente;
    }
    db::Query cliente(&hub_.ZivaraRede);
    cliente.open(u"select * from cliente where fantasia="_s + db::quote(os.textOf(u"CLIENTE"_s)) + u" limit 1"_s);
    const auto c = [&cliente](const QString& campo) {
        return cliente.isOpen() && !cliente.isEmpty() && cliente.hasField(campo) ? cliente.textOf(campo) : QString();
    };
    db::Query veiculo(&hub_.ZivaraRede);
    veiculo.open(u"select * from veiculos where placa="_s + db::quote(os.textOf(u"PLACA"_s).trimmed()) + u" limit 1"_s);
    const auto v = [&veiculo](const QString& campo) {
        return veiculo.isOpen() && !veiculo.isEmpty() ? veiculo.textOf(campo) : QString();
    };
    const QString fantasia = c(u"FANTASIA"_s), nome = c(u"NOME"_s);
    forma->QrNomeCliente = fantasia == nome ? fantasia : fantasia + u" - "_s + nome;
    forma->QrDefeitoReclamado = os.textOf(u"DEFEITORECLAMADO"_s);
    // On this form the object's year holds the equipment, its plate the serial number.
    forma->QrEquipamento = v(u"ANO"_s);
    forma->QrModelo = v(u"MODELO"_s);
    forma->QrSerie = v(u"PLACA"_s);
    forma->QrNumero = os.textOf(u"NUMERO"_s);
    forma->QrData = shell::FormatDateText(os.fieldByName(u"DATA"_s).asDate());
    forma->QrCidadeEstado = c(u"CIDADE"_s) + u" - "_s + c(u"UF"_s);
    forma->QrCNPJ = c(u"CGC"_s);
    forma->Endereco = c(u"ENDERECO"_s);
    forma->Bairro = c(u"BAIRRO"_s);
    forma->Cep = c(u"CEP"_s);
    forma->FoneComercial = c(u"FONECOMERCIAL"_s);
    forma->Fax = c(u"FAX"_s);
    forma->InscricaoEstadual = c(u"INSCRICAOESTADUAL"_s);
    ultimoFrenteVerso = forma;
    // The front, then the back, whichever button asked.
    printing::PreVisualizaNovo(this, forma, u"V"_s, {}, {}, nullptr, &hub_);
    focar(u"OsData"_s);
}

void TOficinaServico::NotaServicoZivara()
{
    const db::Query& os = db_->Os;
    const db::Field previsao = os.fieldByName(u"PREVISAOSERVICO"_s);
    ultimaNotaServico = comms::serviceNote(
        hub_, comms::ServiceNoteData{.numero = os.textOf(u"NUMERO"_s),
                                     .criador = os.textOf(u"OPERADOR"_s),
                                     .responsavel = os.textOf(u"VENDEDOR"_s),
                                     .dataVisita = previsao.isNull() ? QString() : shell::FormatDateTimeText(previsao.asDateTime()),
                                     .cliente = os.textOf(u"CLIENTE"_s),
                                     .descricao = os.textOf(u"OBSERVACAO"_s),
                                     .total = os.numberOf(u"TOTAL"_s),
                                     .contactOnBothCopies = true});
    // The preview stays over the screen and the run ends here.
    printing::PreVisualizaNovo(this, ultimaNotaServico, u"V"_s, {}, {}, nullptr, &hub_);
    ui::quietAbort();
}

} // namespace workshop::internal
