#include "comms/activities/visitnote.h"
#include "comms/activities/steprules.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include <QLocale>
#include <QPainter>

namespace comms::internal {

namespace cfg = shell::cfg;

namespace {

// Report units of the layout (794 a page wide) in millimetres; its fonts
// are sized in these units.
constexpr double kNoteUnit = 210.0 / 794.0;

QFont pixels(double size, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(size));
    f.setBold(bold);
    return f;
}

} // namespace

TVxNotaServico::TVxNotaServico(shell::HubContext& hub) : hub_(hub)
{
    margins = QMarginsF(19 * kNoteUnit, 19 * kNoteUnit, 19 * kNoteUnit, 19 * kNoteUnit);
    Emissao = cfg::get(hub_.settings, cfg::DataHoraDisplay);
}

void TVxNotaServico::fill(const ActivityRow& a)
{
    fill(comms::ServiceNoteData{.numero = a.numero,
                                .criador = a.criador,
                                .responsavel = a.responsavel,
                                .dataVisita = a.prazo.isValid() ? a.prazo.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString(),
                                .cliente = a.cliente,
                                .descricao = a.problema,
                                .solucao = a.solucao,
                                .total = a.total});
}

void TVxNotaServico::fill(const comms::ServiceNoteData& a)
{
    const QString logo = cfg::text(hub_.settings, cfg::LogoEmpresa);
    Logo = logo.isEmpty() ? QImage() : QImage(logo);
    Empresa = cfg::text(hub_.settings, cfg::NomeEmpresa);
    Numero = a.numero;
    Criador = a.criador;
    Responsavel = a.responsavel;
    DataVisita = a.dataVisita;
    Cliente = a.cliente;
    Descricao = a.descricao;
    Solucao = a.solucao;
    ContatoSegundaVia = a.contactOnBothCopies;
    const int decimals = int(cfg::get(hub_.settings, cfg::Decimais));
    Valor = cfg::text(hub_.settings, cfg::GlobalMoeda) + QLatin1Char(' ')
        + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(a.total, 'f', decimals);
    Contato.clear();
    Fone.clear();
    Endereco.clear();
    // The customer, else the prospect of that name. The contact is the
    // person's name (apelido) in both: the prospects' `contato` is the
    // moment they were contacted.
    for (const char* table : {"cliente", "clipot"}) {
        db::Query q;
        if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                          QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" where fantasia=")
                                              + db::quote(a.cliente) + QStringLiteral(" limit 0,1"),
                                          false)
            || q.isEmpty())
            continue;
        Contato = q.textOf(QStringLiteral("apelido"));
        Endereco = q.textOf(QStringLiteral("endereco")) + QLatin1Char(' ') + q.textOf(QStringLiteral("bairro")) + QStringLiteral(", ")
            + q.textOf(QStringLiteral("referencia"));
        Fone = q.textOf(QStringLiteral("fonecomercial")) + QLatin1Char(' ') + q.textOf(QStringLiteral("foneresidencial"));
        break;
    }
}

void TVxNotaServico::paintPage(int, QPainter& painter, const QRectF&)
{
    // Drawn in the layout's own units.
    painter.save();
    painter.scale(kNoteUnit, kNoteUnit);
    paintCopy(painter, 0, false);
    paintCopy(painter, 504, true);
    painter.restore();
}

void TVxNotaServico::paintCopy(QPainter& p, double top, bool second) const
{
    const double u = 1;
    auto text = [&](double x, double y, double w, double h, const QString& s, const QFont& f, int flags = Qt::AlignLeft | Qt::AlignTop) {
        p.setFont(f);
        p.drawText(QRectF(x * u, top + y * u, w * u, h * u), flags | Qt::TextWordWrap, s);
    };
    if (!Logo.isNull())
        p.drawImage(QRectF(0, top, 141 * u, 67 * u), Logo);
    text(150, 0, 400, 22, Empresa, pixels(16, true));
    text(150, 30, 300, 16, QStringLiteral("Emissão: ") + Emissao, pixels(11));
    p.drawRect(QRectF(540 * u, top, 216 * u, 70 * u));
    text(545, 2, 210, 18, (second ? QStringLiteral("Numero: ") : QStringLiteral("Número: ")) + Numero, pixels(13, true));
    text(545, 20, 210, 16, QStringLiteral("Abertura: ") + Criador, pixels(11));
    text(545, 36, 210, 16, QStringLiteral("Responsável: ") + Responsavel, pixels(11));
    text(545, 52, 210, 16, QStringLiteral("Data Visita: ") + DataVisita, pixels(11));
    text(0, 76, 330, 16, QStringLiteral("Nome: ") + Cliente, pixels(11));
    // The contact goes on the first copy only.
    text(335, 76, 200, 16, QStringLiteral("Contato: ") + (second && !ContatoSegundaVia ? QString() : Contato), pixels(11));
    text(540, 76, 216, 16, QStringLiteral("Fone: ") + Fone, pixels(11));
    text(0, 94, 60, 16, QStringLiteral("Endereço:"), pixels(11));
    text(62, 94, 694, 26, Endereco, pixels(9));
    double y = 122;
    for (const auto& [caption, body, height] : {std::tuple{QStringLiteral("ATIVIDADE"), Descricao, 133.0},
                                                std::tuple{QStringLiteral("SOLUÇÃO"), Solucao, 101.0},
                                                std::tuple{QStringLiteral("CLIENTE"), QString(), 120.0}}) {
        p.drawRect(QRectF(0, top + y * u, 756 * u, height * u));
        text(2, y + 2, 14, height - 4, caption.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n')), pixels(8, true),
             Qt::AlignHCenter | Qt::AlignVCenter);
        if (!body.isEmpty())
            text(20, y + 2, 732, height - 4, body, pixels(11));
        y += height + 2;
    }
    // The questionnaire fills the customer's block.
    y = 122 + 133 + 2 + 101 + 2;
    const QFont f = pixels(12);
    text(20, y + 4, 736, 18,
         QStringLiteral("A Visita foi satisfatória S/N ?  (     )      Os Objetivos desta visita foram concluídos S/N ? (     )     "
                        "O Técnico foi pontual S/N ?  (     )"),
         f);
    text(20, y + 26, 470, 18, QStringLiteral("Forma de Pagamento:    (     )  Dinheiro    (     ) Cheque      (     )  Boleto"), f);
    text(490, y + 26, 266, 18, QStringLiteral("Horário Chegada: ____:____   Saída ____:____"), f);
    text(20, y + 48, 470, 18, QStringLiteral("O Técnico Demonstrou conhecer bem o Serviço (S/N) ?  (      )"), f);
    text(490, y + 48, 266, 18, QStringLiteral("Total  a Pagar R$ : ") + Valor, pixels(12, true));
    text(20, y + 80, 736, 18,
         QStringLiteral("Ass Técnico : ____________________________        Ass Cliente:____________________________"), f);
}

} // namespace comms::internal
