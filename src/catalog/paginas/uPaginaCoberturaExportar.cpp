// The coverage page's exports: the filtered table as CSV, and the shot list for the photographer
// as PDF (one entry per reference: what each colour lacks, the ERP's description, the picture of a
// colour that has one), grouped as on screen.
#include "uPaginaCobertura.h"

#include "uBanco.h"
#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uLeitorImagem.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using Cobertura::TLinha;
using Cobertura::TTipo;

namespace {
// Gives the noun that completes "agrupadas por" in the PDF header. The switch has no default, so a
// value it does not list falls through to the empty string at the end.
QString NomeAgrupamento(TTipoAbas t)
{
    switch (t) {
    case TTipoAbas::taLinha:
        return u"linha"_s;
    case TTipoAbas::taColecao:
        return u"coleção"_s;
    case TTipoAbas::taGrupo:
        return u"grupo"_s;
    case TTipoAbas::taMarca:
        return u"marca"_s;
    }
    return QString();
}

// What a colour lacks by the rule, in words ("foto, 360º com 24 de 25 quadros"); empty: complete.
QString Faltas(const TLinha& l, const Cobertura::TRegra& r)
{
    // Each type is tested the same way: a minimum of 0 means the rule does not ask for it, and a
    // count at or above the minimum adds nothing. With 3 details asked and 1 present the entry
    // reads "detalhes (1 de 3)"; a photo is named without a count.
    QStringList f;
    if (r[TTipo::Foto] > 0 && l[TTipo::Foto] < r[TTipo::Foto])
        f << u"foto"_s;
    if (r[TTipo::Detalhes] > 0 && l[TTipo::Detalhes] < r[TTipo::Detalhes])
        f << u"detalhes (%1 de %2)"_s.arg(l[TTipo::Detalhes]).arg(r[TTipo::Detalhes]);
    if (r[TTipo::Informativos] > 0 && l[TTipo::Informativos] < r[TTipo::Informativos])
        f << u"informativos (%1 de %2)"_s.arg(l[TTipo::Informativos]).arg(r[TTipo::Informativos]);
    // No frames at all reads just "360º", since there is no partial set to describe; 24 frames of
    // 25 reads "360º (24 de 25 quadros)".
    if (r[TTipo::Giro360] > 0 && l[TTipo::Giro360] < r[TTipo::Giro360])
        f << (l[TTipo::Giro360] == 0
                  ? u"360º"_s
                  : u"360º (%1 de %2 quadros)"_s.arg(l[TTipo::Giro360]).arg(r[TTipo::Giro360]));
    if (r[TTipo::Videos] > 0 && l[TTipo::Videos] < r[TTipo::Videos])
        f << u"vídeos (%1 de %2)"_s.arg(l[TTipo::Videos]).arg(r[TTipo::Videos]);
    return f.join(u", "_s);
}

// The name an export proposes: "cobertura-AAAA-MM-DD.csv" (today's date).
QString NomeSugerido(const QString& extensao)
{
    // Year, month and day in that order, padded with zeros, make the proposed names sort by date
    // in a folder.
    return u"cobertura-%1.%2"_s.arg(QDate::currentDate().toString(u"yyyy-MM-dd"_s), extensao);
}

// The rule in words for the PDF header, built from the types with a minimum above 0; minimums of 1
// and 3 on two types give their two names, each followed by its number.
QString TextoRegra(const Cobertura::TRegra& r)
{
    QStringList p;
    // The loop index is used both as a position in Minimo and, cast, as a TTipo, so the
    // enumerators must run from 0 in the same order as the array.
    for (int i = 0; i < Cobertura::NumTipos; ++i)
        if (r.Minimo[i] > 0)
            p << u"%1 %2"_s.arg(Cobertura::NomeTipo(TTipo(i)).toLower()).arg(r.Minimo[i]);
    return p.isEmpty() ? u"nada exigido"_s : p.join(u", "_s);
}
}  // namespace

// Puts the filter controls into words for the PDF header, reading the widgets as they stand at the
// call. A new filter control needs a part here too, or the header will not mention it.
QString TPaginaCobertura::DescricaoFiltros() const
{
    QStringList f;
    if (chkCoberturaIncompletas->isChecked())
        f << u"só incompletas"_s;
    // Index 0 counts as no filter, and so does -1, the index of a combo box with nothing selected.
    if (cbCoberturaFalta->currentIndex() > 0)
        f << cbCoberturaFalta->currentText().toLower();
    if (!edtCoberturaTexto->text().trimmed().isEmpty())
        f << u"texto \"%1\""_s.arg(edtCoberturaTexto->text().trimmed());
    return f.isEmpty() ? u"todas as padronizações"_s : f.join(u"; "_s);
}

void TPaginaCobertura::ExportarCsv()
{
    // An empty name ends the export quietly: nothing has been read or written yet.
    const QString nome =
        Arquivos::Salvar(u"Planilha CSV (*.csv)|*.csv"_s, u"csv"_s, this, u"Exportar cobertura"_s,
                         TTipoArquivo::Cobertura, NomeSugerido(u"csv"_s));
    if (nome.isEmpty())
        return;
    // The rows are taken after the dialog closes, and the same list serves the file and the count
    // in the final message.
    const QList<TLinha> linhas = LinhasFiltradas();
    // QSaveFile writes to a temporary file and puts it in the place of the target only at
    // commit(), so a failed export leaves an earlier file of that name as it was.
    QSaveFile f(nome);
    // The tests run left to right and stop at the first failure: open, write (negative on error),
    // then commit. commit() has to come last, because until then nothing exists under the chosen
    // name.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(Cobertura::Csv(linhas, FRegra, FCobertura.Classificacoes())) < 0 || !f.commit()) {
        Mensagens::Erro(
            u"Não foi possível gravar \"%1\": %2"_s.arg(QDir::toNativeSeparators(nome), f.errorString()),
            this);
        return;
    }
    Mensagens::Informacao(
        u"Cobertura exportada para \"%1\" (%2 padronizações)."_s.arg(QDir::toNativeSeparators(nome))
            .arg(linhas.size()),
        this);
}

// Asks for the name and reports the outcome; GravarPdf does the work and signals failure by
// throwing, so the success message is reached only when it returns.
void TPaginaCobertura::ExportarPdf()
{
    const QString nome =
        Arquivos::Salvar(u"Documento PDF (*.pdf)|*.pdf"_s, u"pdf"_s, this, u"Exportar lista de fotos"_s,
                         TTipoArquivo::Cobertura, NomeSugerido(u"pdf"_s));
    if (nome.isEmpty())
        return;
    try {
        GravarPdf(nome);
    } catch (const std::exception& e) {
        // The messages thrown by GravarPdf went through toStdString(), which encodes as UTF-8;
        // decoding them the same way keeps accents and file names intact.
        Mensagens::Erro(QString::fromUtf8(e.what()), this);
        return;
    }
    Mensagens::Informacao(u"Lista de fotos exportada para \"%1\"."_s.arg(QDir::toNativeSeparators(nome)),
                          this);
}

void TPaginaCobertura::GravarPdf(const QString& Arquivo) const
{
    // The selection's grouping is converted to TAgrupar through its number, so the two enums must
    // keep equal values for equal groupings.
    const QList<Cobertura::TGrupo> grupos =
        Cobertura::Agrupar(LinhasFiltradas(), FCobertura.Classificacoes(),
                           Cobertura::TAgrupar(int(FSelecao->Agrupamento())), FRegra);
    // References in the order they will be printed. Only the last entry is compared, so a
    // reference is listed once as long as its colours are adjacent; the header's reference count
    // comes from this list too.
    QStringList refs;
    int variantes = 0;
    for (const Cobertura::TGrupo& g : grupos) {
        variantes += int(g.Linhas.size());
        for (const TLinha& l : g.Linhas)
            if (refs.isEmpty() || refs.constLast() != l.Referencia)
                refs << l.Referencia;
    }
    // A picture of each reference: its first variant in code order that has one (a colour that
    // lacks its photo never has it), read 16 references a statement.
    QHash<QString, QImage> fotos;
    // mid() shortens the last slice by itself: 40 references are read as 16, 16 and 8.
    for (qsizetype i = 0; i < refs.size(); i += 16) {
        TKvQuery q = Catalogo::PrimeirasMiniaturasDe(*FGlobal->sqlConn, refs.mid(i, 16));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            try {
                QImage img = LerImagemDeDados(q.AsBytes(u"THUMB_PP"_s), u"miniatura"_s);
                // The product code is trimmed before it becomes the key. The drawing loop looks
                // pictures up by the line's Referencia as it is, so the two must match without
                // padding.
                if (!img.isNull())
                    fotos.insert(q.AsString(u"PRODUTO_PP"_s).trimmed(), img);
            } catch (const std::exception&) {
                // A thumbnail that does not decode leaves the entry without a picture.
            }
        }
    }

    // The document is written beside its target and renamed at the end, so a half-written file
    // never carries the chosen name.
    const QString tmp = Arquivo + u".tmp"_s;
    {
        // The block ends the life of the painter and then of the writer, in that order, before the
        // rename below; Windows, for one, does not rename a file that is still open.
        QPdfWriter pdf(tmp);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Every measure below is a pixel at 96 per inch. A4 less 12 mm on each side leaves 186 by
        // 273 mm, about 703 by 1032 pixels.
        pdf.setResolution(96);
        pdf.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        pdf.setTitle(u"Lista de fotos"_s);
        pdf.setCreator(u"Galvora"_s);
        QPainter p;
        if (!p.begin(&pdf))
            throw std::runtime_error(
                u"Não foi possível criar \"%1\"."_s.arg(QDir::toNativeSeparators(Arquivo)).toStdString());
        // The painter's origin is already the corner inside the margins, so only the size of this
        // rectangle is used and coordinates start at 0.
        const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
        const int largura = area.width(), altura = area.height();
        QFont normal(u"DejaVu Sans"_s, 9), negrito = normal, titulo = normal;
        negrito.setBold(true);
        titulo.setPointSize(15);
        titulo.setBold(true);
        int y = 0, pagina = 1;
        // Draws the number of the current page, which it reads by reference, so it must run before
        // pagina is raised. It leaves the normal font and a black pen behind.
        const auto rodape = [&] {
            p.setFont(normal);
            p.setPen(Qt::gray);
            p.drawText(QRect(0, altura - 16, largura, 16), Qt::AlignRight, u"Página %1"_s.arg(pagina));
            p.setPen(Qt::black);
        };
        // Makes sure h pixels are free at y, or closes the page and starts the next at y = 0. The
        // 22 pixels kept at the foot are the footer's 16 and a gap of 6: with a height of 1032 the
        // limit is 1010, so a block of 100 fits at y = 900 but not at 920.
        const auto espaco = [&](int h) {
            if (y + h <= altura - 22)
                return;
            rodape();
            pdf.newPage();
            ++pagina;
            y = 0;
        };

        // The header: what, when, how it was chosen.
        p.setFont(titulo);
        p.drawText(QRect(0, y, largura, 28), Qt::AlignLeft | Qt::AlignVCenter, u"Lista de fotos"_s);
        y += 30;
        p.setFont(normal);
        const QStringList cabecalho{
            u"Exportada em %1."_s.arg(QDateTime::currentDateTime().toString(u"dd/MM/yyyy 'às' HH:mm"_s)),
            u"Padronizações: %1 (%2 referências), agrupadas por %3."_s.arg(variantes)
                .arg(refs.size())
                .arg(NomeAgrupamento(FSelecao->Agrupamento())),
            u"Filtro: %1. Completa quando tem: %2."_s.arg(DescricaoFiltros(), TextoRegra(FRegra)),
        };
        for (const QString& linha : cabecalho) {
            p.drawText(QRect(0, y, largura, 16), Qt::AlignLeft | Qt::AlignVCenter, linha);
            y += 16;
        }
        y += 8;

        const int alturaLinha = 15, larguraFoto = 120, alturaFoto = 90;
        // A group's header; again, marked as continued, at the top of each page the group runs on to.
        const auto cabecalhoGrupo = [&](const Cobertura::TGrupo& g, bool continuacao) {
            // The band is 22 high and y moves on by 28, leaving a gap of 6. The counts on the
            // right are those of the whole group, also on a continued page.
            p.fillRect(QRect(0, y, largura, 22), QColor(0xED, 0xED, 0xED));
            p.setFont(negrito);
            p.drawText(QRect(6, y, largura - 12, 22), Qt::AlignLeft | Qt::AlignVCenter,
                       continuacao ? g.Descricao + u" (continuação)"_s : g.Descricao);
            p.setFont(normal);
            p.drawText(QRect(6, y, largura - 12, 22), Qt::AlignRight | Qt::AlignVCenter,
                       u"%1 %2, %3 %4"_s.arg(g.Linhas.size())
                           .arg(g.Linhas.size() == 1 ? u"padronização"_s : u"padronizações"_s)
                           .arg(g.Completas)
                           .arg(g.Completas == 1 ? u"completa"_s : u"completas"_s));
            y += 28;
        };
        for (const Cobertura::TGrupo& g : grupos) {
            // Asks for 118 pixels, the header's 28 and a picture's 90, so a group is not begun in
            // a smaller remainder of the page.
            espaco(28 + alturaFoto);
            cabecalhoGrupo(g, false);
            for (qsizetype i = 0; i < g.Linhas.size();) {
                // One entry covers the run of neighbouring lines with the same reference, from i
                // up to but not including fim. The run holds at least line i itself, so setting i
                // to fim at the bottom always moves the loop forward.
                qsizetype fim = i;
                while (fim < g.Linhas.size() && g.Linhas[fim].Referencia == g.Linhas[i].Referencia)
                    ++fim;
                const QString ref = g.Linhas[i].Referencia;
                // The taller of the picture and the text decides, plus a gap of 10. Three colours
                // need 20 + 45 = 65, so the picture's 90 wins and h is 100; six need 20 + 90 =
                // 110, so h is 120.
                const int h = std::max(alturaFoto, 20 + int(fim - i) * alturaLinha) + 10;
                // espaco() returns nothing, so a changed page number is the sign that it broke the
                // page and the group's header has to be repeated.
                const int paginaAntes = pagina;
                espaco(h);
                if (pagina != paginaAntes)
                    cabecalhoGrupo(g, true);
                const QRect moldura(0, y, larguraFoto, alturaFoto);
                if (const auto foto = fotos.constFind(ref); foto != fotos.cend()) {
                    // Scaled to fit the 120 by 90 frame without distortion, then centred: a square
                    // picture becomes 90 by 90 and is drawn 15 pixels in from the left.
                    const QImage img =
                        foto->scaled(moldura.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    p.drawImage(moldura.topLeft() + QPoint((moldura.width() - img.width()) / 2,
                                                           (moldura.height() - img.height()) / 2),
                                img);
                } else {
                    p.setPen(Qt::gray);
                    // A one-pixel outline is drawn just past the right and bottom edges of its
                    // rectangle; taking one off each keeps it inside the frame.
                    p.drawRect(moldura.adjusted(0, 0, -1, -1));
                    p.drawText(moldura, Qt::AlignCenter, u"sem foto"_s);
                    p.setPen(Qt::black);
                }
                const int x = larguraFoto + 12;
                p.setFont(negrito);
                const QString desc = FCobertura.Descricao(ref);
                p.drawText(QRect(x, y, largura - x, 18), Qt::AlignLeft | Qt::AlignVCenter,
                           desc.isEmpty() ? ref : ref + u" — "_s + desc);
                p.setFont(normal);
                // The 20 pixels under the title line are the same 20 counted in h; change both
                // together.
                int yl = y + 20;
                for (qsizetype k = i; k < fim; ++k) {
                    const TLinha& l = g.Linhas[k];
                    const QString falta = Faltas(l, FRegra);
                    // A colour hidden from the catalogue says so, whatever it lacks.
                    const QString cor = (l.SemErp ? u"(sem cadastro no ERP)"_s : l.Cor) +
                                        (l.Oculta ? u" [oculta no catálogo]"_s : QString());
                    // The three texts are passed in a single arg() call, which replaces them at
                    // once, so a "%1" inside a colour name would not be taken for a placeholder.
                    const QString texto = u"%1 %2: %3"_s.arg(
                        l.Padronizacao, cor, falta.isEmpty() ? u"completa"_s : u"falta "_s + falta);
                    // Hidden wins over the rest: a hidden colour is grey even when complete;
                    // otherwise complete is green and anything lacking is black.
                    p.setPen(l.Oculta ? Qt::gray : falta.isEmpty() ? Qt::darkGreen : Qt::black);
                    p.drawText(QRect(x + 8, yl, largura - x - 8, alturaLinha),
                               Qt::AlignLeft | Qt::AlignVCenter,
                               QFontMetrics(normal).elidedText(texto, Qt::ElideRight, largura - x - 8));
                    p.setPen(Qt::black);
                    yl += alturaLinha;
                }
                // y now stands at the next entry, and the separator 5 pixels above it runs through
                // the middle of the 10-pixel gap.
                y += h;
                p.setPen(QColor(0xDB, 0xDB, 0xDB));
                p.drawLine(0, y - 5, largura, y - 5);
                p.setPen(Qt::black);
                i = fim;
            }
        }
        // An empty filter still yields a document, with the header and this one sentence.
        if (grupos.isEmpty())
            p.drawText(QRect(0, y, largura, 16), Qt::AlignLeft, u"Nenhuma padronização no filtro."_s);
        // espaco() draws a footer only when it leaves a page, so the last page needs its own.
        rodape();
        // end() finishes the document, so its result is checked before the file may replace the
        // target.
        if (!p.end())
            throw std::runtime_error(
                u"Não foi possível gravar \"%1\"."_s.arg(QDir::toNativeSeparators(Arquivo)).toStdString());
    }
    // QFile::rename does not overwrite, so an existing file has to go first. This point is reached
    // only after the new document was finished.
    QFile::remove(Arquivo);
    if (!QFile::rename(tmp, Arquivo)) {
        QFile::remove(tmp);
        throw std::runtime_error(
            u"Não foi possível gravar \"%1\"."_s.arg(QDir::toNativeSeparators(Arquivo)).toStdString());
    }
}
