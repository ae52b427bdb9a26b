// The shoot-folder intake: the review window on a studio's folder with a file of every outcome
// (a variant with a photo selected: its current thumbnail beside the new one), and the image
// editor as the crop queue opens it ("n de m" in its status line). The installation and the
// folder are made here, in a temporary folder, once per run.
#include <QDir>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include "Tour.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uFrmImportarPasta.h"
#include "uImageEditor.h"
#include "uImagens.h"
#include "uImportarPasta.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A shoe-like drawing on a light background, in the colour of the variant.
QImage Foto(QSize tam, QColor cor)
{
    // The drawing is laid out for 1200 x 900 and scaled by height alone, then centred sideways. At
    // 1920 x 1080, k is 1.2 and x0 is (1920 - 1440) / 2 = 240. At 1000 x 1000, k is about 1.11 and
    // x0 about -167, yet the sole still fits, from about x 56 to 967.
    QImage img(tam, QImage::Format_RGB32);
    img.fill(QColor(0xF4, 0xF4, 0xF2));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = tam.height() / 900.0, x0 = (tam.width() - 1200 * k) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    // The corner radius is half the height of 260, so both ends are full half circles. The sole
    // starts at 600, above the body's lower edge at 640, so no background shows between them.
    p.drawRoundedRect(QRectF(x0 + 220 * k, 380 * k, 760 * k, 260 * k), 130 * k, 130 * k);
    p.setBrush(cor.darker(160));
    p.drawRect(QRectF(x0 + 200 * k, 600 * k, 820 * k, 60 * k));
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(x0 + (430 + i * 55) * k, 430 * k), 9 * k, 9 * k);
    return img;
}

// What both data modules and the review window share. It stays alive until the process ends,
// because the windows work on its modules and its folder after Sessao() has returned.
struct TSessao {
    QTemporaryDir tmp;
    QString pasta;
    TdmGlobal* global = nullptr;
    TdmExterno* externo = nullptr;
};

TSessao& Sessao()
{
    // The static initialiser runs this lambda on the first call only; later calls get the same
    // session, so rows and files are not added twice.
    static TSessao* s = [] {
        auto* sessao = new TSessao;
        const QString dir = sessao->tmp.filePath(u"inst"_s);
        Esquema::CriarInstalacao(dir);
        sessao->global = new TdmGlobal(dir);
        sessao->externo = new TdmExterno(sessao->global);
        // Both databases have a PADRONIZ_PRODUTO table with different columns: the catalogue keeps
        // the pictures under PRODUTO_PP, the ERP the colour name under PROD_PP. A variant needs a
        // row in each, with the same product and variant codes.
        TKvConnection* cat = sessao->global->sqlConn;
        TKvConnection* erp = sessao->externo->sqlConn;
        for (const char* p : {"2041", "2042", "3090"})
            cat->ExecutarTexto(u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(QLatin1String(p)));
        int cod = 0;
        // Colour names are UTF-16 literals because of accents such as the one in Café; the codes
        // are plain ASCII, so Latin-1 reads them unchanged.
        const struct {
            const char *p, *v;
            const char16_t* cor;
        } variantes[] = {{"2041", "01", u"Preto"},     {"2041", "02", u"Verde Musgo"},
                         {"2041", "03", u"Caramelo"},  {"2042", "01", u"Azul Marinho"},
                         {"2042", "02", u"Off White"}, {"3090", "07", u"Café"},
                         {"3090", "08", u"Tabaco"}};
        for (const auto& v : variantes) {
            TKvQuery q(cat,
                       u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP, "
                       "RESOLUCAO_PP) VALUES (:C, :P, :V, :I, :T, 1)"_s);
            q.SetParam(u"C"_s, ++cod);
            q.SetParam(u"P"_s, QString::fromLatin1(v.p));
            q.SetParam(u"V"_s, QString::fromLatin1(v.v));
            const bool comFoto = cod == 1;  // 2041/01 has a photo: the new one replaces it
            const QImage antiga = Foto({1200, 900}, QColor(0x55, 0x55, 0x55));
            // A null that still carries the byte array type, so the variants without a photo bind
            // an empty picture column and not an empty picture.
            const QVariant nulo(QMetaType(QMetaType::QByteArray));
            q.SetParam(u"I"_s, comFoto ? QVariant(Imagens::ComprimirJpeg(antiga)) : nulo);
            q.SetParam(u"T"_s,
                       comFoto ? QVariant(Imagens::ComprimirJpeg(Imagens::GerarThumb(antiga))) : nulo);
            q.ExecSQL();
            TKvQuery e(erp,
                       u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES (:P, :V, :D)"_s);
            e.SetParam(u"P"_s, QString::fromLatin1(v.p));
            e.SetParam(u"V"_s, QString::fromLatin1(v.v));
            e.SetParam(u"D"_s, QString::fromUtf16(v.cor));
            e.ExecSQL();
        }
        sessao->pasta = sessao->tmp.filePath(u"Verao 2027 - estudio"_s);
        QDir().mkpath(sessao->pasta);
        // QImage::save picks the format from the file extension, so the same call writes the JPEG
        // files and the one PNG.
        auto salvar = [&](const char* nome, QSize tam, QColor cor) {
            Foto(tam, cor).save(QDir(sessao->pasta).filePath(QString::fromUtf8(nome)));
        };
        // Names point at variants by code or by colour name, with varying case and separators. Two
        // files name 2041/02, and two name 2042/02, one by code and one by colour. CAFE lacks the
        // accent of 3090/07, variant 05 of 2042 and product 9999 were not inserted above, and two
        // pictures are not 4:3.
        salvar("2041_01.jpg", {1200, 900}, QColor(0x22, 0x22, 0x22));
        salvar("2041_verde-musgo.jpg", {2400, 1800}, QColor(0x5B, 0x6B, 0x3A));
        salvar("2041_VERDE MUSGO_2.jpg", {2400, 1800}, QColor(0x5B, 0x6B, 0x3A));
        salvar("2041.caramelo.png", {1600, 1200}, QColor(0xB0, 0x72, 0x3A));
        salvar("2042_azul_marinho.jpg", {1920, 1080}, QColor(0x1F, 0x2F, 0x5A));
        salvar("2042_02.jpg", {1200, 900}, QColor(0xEE, 0xEA, 0xDD));
        salvar("2042 off white.jpg", {1200, 900}, QColor(0xEE, 0xEA, 0xDD));
        salvar("2042_05.jpg", {1200, 900}, QColor(0xAA, 0x22, 0x22));
        salvar("3090_CAFE.jpg", {1000, 1000}, QColor(0x6F, 0x4E, 0x37));
        salvar("9999_01.jpg", {1200, 900}, QColor(0x80, 0x80, 0x80));
        // Named after an existing variant, 3090/08, but only the first 4000 bytes are written: the
        // file begins as a JPEG and breaks off before the picture is complete.
        QFile cortado(QDir(sessao->pasta).filePath(u"3090_tabaco_1.jpg"_s));
        cortado.open(QIODevice::WriteOnly);
        cortado.write(Imagens::ComprimirJpeg(Foto({1200, 900}, Qt::darkRed)).left(4000));
        cortado.close();
        // A file that is no picture. It has no close() of its own: the QFile destructor flushes it
        // when the lambda returns, before a window lists the folder.
        QFile notas(QDir(sessao->pasta).filePath(u"Thumbs.db"_s));
        notas.open(QIODevice::WriteOnly);
        notas.write("cache do Windows");
        return sessao;
    }();
    return *s;
}
}  // namespace

static RegistrarJanela rRevisao("importar_pasta_revisao", [] {
    TSessao& s = Sessao();
    auto* j = new TfrmImportarPasta(s.global, s.externo, s.pasta, ImportarPasta::ArquivosDaPasta(s.pasta));
    j->Analisar();
    // The row is picked by position, after the analysis. A file added above that lands ahead of
    // this one would move the selection to another row.
    j->findChild<QTableWidget*>(u"grdArquivos"_s)->selectRow(1);  // 2041_01.jpg: replaces the current photo
    return static_cast<QWidget*>(j);
});

static RegistrarJanela rEditorFila("importar_pasta_editor_fila", [] {
    auto* e = new TfrmImageEditor;
    e->setTamanhoImagem(TamanhoImagem);
    e->LoadBitmap(Foto({1920, 1080}, QColor(0x1F, 0x2F, 0x5A)));
    e->setFileName(u"2042_azul_marinho.jpg"_s);
    e->setFila(u"1 de 3 — 2042_azul_marinho.jpg"_s);
    e->resize(1100, 760);
    return static_cast<QWidget*>(e);
});
