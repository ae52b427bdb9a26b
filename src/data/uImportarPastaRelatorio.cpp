// The intake's report: one physical line per entry (names shown with their control characters
// escaped) and the summary.
#include "uImportarPasta.h"

#include <QMap>

using namespace Qt::Literals::StringLiterals;

namespace ImportarPasta {

// Builds on how far the match got: with no variant the colour is dropped and the reference stands
// alone, and with neither the result is empty, which Linha prints as "-". Reference A10, variant
// 02 and colour AZUL give "A10 / 02 - AZUL".
QString Destino(const TArquivo& a)
{
    if (a.Padronizacao.isEmpty())
        return a.Referencia;
    return a.Referencia + u" / "_s + a.Padronizacao + (a.Cor.isEmpty() ? QString() : u" - "_s + a.Cor);
}

// Returns raw text: Motivo goes in as it came and may hold line breaks, so output meant for one
// line has to pass through Visivel, as Linha does. The switch has no default, so a new TResultado
// value needs its own case or its wording stays empty.
QString Texto(const TArquivo& a)
{
    QString t;
    switch (a.Resultado) {
    case TResultado::Pendente:
        t = u"a verificar"_s;
        break;
    case TResultado::Colocada:
        t = u"colocada"_s;
        break;
    case TResultado::Ajustada:
        t = u"colocada após ajuste (%1x%2)"_s.arg(a.Tamanho.width()).arg(a.Tamanho.height());
        break;
    case TResultado::PrecisaCorte:
        t = u"precisa de corte (%1x%2)"_s.arg(a.Tamanho.width()).arg(a.Tamanho.height());
        break;
    case TResultado::NaoPrincipal:
        t = u"não é a foto principal (foto %1)"_s.arg(a.Foto);
        break;
    case TResultado::ReferenciaDesconhecida:
        t = u"referência desconhecida"_s;
        break;
    case TResultado::PadronizacaoDesconhecida:
        t = u"padronização desconhecida para a referência"_s;
        break;
    case TResultado::NaoImagem:
        t = u"não é uma imagem: "_s + a.Motivo;
        break;
    case TResultado::Conflito:
        t = u"conflito: mais de um arquivo para a padronização"_s;
        break;
    case TResultado::Ignorada:
        // ClassificarEntrada gives a reason each time it answers Ignorada, so an empty Motivo
        // falls back to the wording for a file that is not a picture.
        t = u"ignorado: "_s + (a.Motivo.isEmpty() ? u"não é um arquivo de imagem"_s : a.Motivo);
        break;
    case TResultado::SemPermissao:
        t = u"sem permissão de leitura"_s;
        break;
    case TResultado::Falhou:
        t = u"erro ao gravar: "_s + a.Motivo;
        break;
    case TResultado::NaoImportada:
        t = u"não importada (cancelado)"_s;
        break;
    }
    // Besides the outcomes Colocavel accepts, the note goes to two that can still end in a
    // replaced photo: a picture waiting for its crop and one not read yet.
    if (a.Substitui && (Colocavel(a.Resultado) || a.Resultado == TResultado::PrecisaCorte ||
                        a.Resultado == TResultado::Pendente))
        t += u" (substitui a foto atual)"_s;
    return t;
}

// The fields are escaped one by one and only here. Passing in text that already went through
// Visivel would double its backslashes again.
QString Linha(const TArquivo& a)
{
    const QString destino = Destino(a);
    return Visivel(a.Nome) + u" | "_s + Visivel(destino.isEmpty() ? u"-"_s : destino) + u" | "_s +
           Visivel(Texto(a));
}

// Works in one pass over UTF-16 units, and the order of the tests matters: whole pairs first, then
// raw bytes, then the short escapes, then the classes of characters that do not print.
QString Visivel(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    const auto escapar = [&](char32_t c) {
        if (c < 0x100)
            r += u"\\x%1"_s.arg(uint(c), 2, 16, QChar(u'0'));
        else
            r += u"\\u%1"_s.arg(uint(c), 4, 16, QChar(u'0'));
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A surrogate pair is one character; a lone half is shown as its code.
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            r += c;
            r += texto.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        // Must follow the pair test, since the raw byte range lies among the low surrogates:
        // U+1F480 is stored as D83D DC80, and its second half would otherwise be printed as byte
        // \x80. A lone 0xDCE9 becomes \xe9.
        if (ByteBruto(c)) {  // a byte of a name that is not UTF-8
            escapar(u - 0xDC00);
            continue;
        }
        // Inside this switch, continue moves on to the next character of the loop; only the
        // default case reaches the tests below.
        switch (u) {
        case u'\n':
            r += u"\\n"_s;
            continue;
        case u'\r':
            r += u"\\r"_s;
            continue;
        case u'\t':
            r += u"\\t"_s;
            continue;
        case u'\\':
            r += u"\\\\"_s;
            continue;
        default:
            break;
        }
        // Controls, line and paragraph separators, the marks that reorder text on screen, and
        // broken UTF-16.
        const bool bidi = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
                          (u >= 0x2066 && u <= 0x2069);
        // The bidirectional marks are listed by code because their Unicode category, Format, also
        // holds characters that must stay, such as the joiner U+200D inside emoji.
        const QChar::Category k = c.category();
        if (bidi || c.isSurrogate() || k == QChar::Other_Control || k == QChar::Separator_Line ||
            k == QChar::Separator_Paragraph)
            escapar(u);
        else
            r += c;
    }
    return r;
}

// Pendente has no row in the table, so files still waiting count in the total but in none of the
// parts. Two files Colocada and one Falhou give "3 arquivo(s): 2 colocadas, 1 com erro ao gravar."
QString Resumo(const QList<TArquivo>& arquivos, bool simulacao)
{
    struct TContagem {
        TResultado r;
        const char16_t* texto;
    };
    // The order of the rows is the order of the parts in the sentence; an outcome with no files is
    // left out.
    static const TContagem itens[] = {
        {TResultado::Colocada, u"colocadas"},
        {TResultado::Ajustada, u"colocadas após ajuste"},
        {TResultado::PrecisaCorte, u"precisam de corte"},
        {TResultado::NaoPrincipal, u"não são a foto principal"},
        {TResultado::ReferenciaDesconhecida, u"com referência desconhecida"},
        {TResultado::PadronizacaoDesconhecida, u"com padronização desconhecida"},
        {TResultado::NaoImagem, u"não são imagens"},
        {TResultado::Conflito, u"em conflito"},
        {TResultado::Ignorada, u"ignorados"},
        {TResultado::SemPermissao, u"sem permissão de leitura"},
        {TResultado::Falhou, u"com erro ao gravar"},
        {TResultado::NaoImportada, u"não importadas"},
    };
    QStringList partes;
    for (const TContagem& c : itens) {
        const auto n = std::count_if(arquivos.begin(), arquivos.end(),
                                     [&](const TArquivo& a) { return a.Resultado == c.r; });
        if (n)
            partes << u"%1 %2"_s.arg(n).arg(QString::fromUtf16(c.texto));
    }
    QString r = u"%1 arquivo(s)"_s.arg(arquivos.size());
    if (!partes.isEmpty())
        r += u": "_s + partes.join(u", "_s);
    r += simulacao ? u". Simulação: nada foi gravado."_s : u"."_s;
    return r;
}

}  // namespace ImportarPasta
