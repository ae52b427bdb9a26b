// Shoot-folder intake on real databases: a folder of files named after references and colours,
// matched, read, fitted and stored; the outcome of every file and the catalog afterwards.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Fixture.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uEsquema.h"
#include "uImportarPasta.h"

using namespace Qt::Literals::StringLiterals;
using ImportarPasta::TArquivo;
using ImportarPasta::TResultado;
using Teste::Modo;

namespace {
// A picture of one colour with a dark square in the middle, in the format of the file's extension.
QByteArray Figura(QSize tam, const char* formato, QColor cor = QColor(200, 40, 40))
{
    QImage img(tam, QImage::Format_RGB32);
    img.fill(cor);
    // The square is half the picture's size, a quarter in from the left and top: for 1200 x 900 it
    // is 600 x 450 at (300, 225). The painter is a temporary that ends with this statement, so the
    // drawing is finished before the picture is saved.
    QPainter(&img).fillRect(QRect(QPoint(0, 0), tam / 2).translated(tam.width() / 4, tam.height() / 4),
                            Qt::black);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b;
}

// What a stored photo turns out to be when decoded. The format is detected from the bytes, so a
// photo stored in another format than JPEG would show.
struct TLida {
    QByteArray Formato;
    QSize Tamanho;
    QImage Imagem;
};
// Decodes from a read-only buffer. Bytes that are no picture give an empty format and a null
// image, so the caller's comparisons fail instead of the helper.
TLida Ler(const QByteArray& dados)
{
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    // Format and size are asked before read(), which moves the buffer's position past the picture.
    TLida l{r.format(), r.size(), {}};
    l.Imagem = r.read();
    return l;
}

// Every test gets its own temporary folder, installation and shoot folder, so nothing stored by
// one test is seen by the next. A test fills the folder with Arquivo, matches it with Relacionar,
// runs Executar on that list and then looks at the catalog with Foto or Fotos.
class ImportacaoPasta : public ::testing::TestWithParam<Modo> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test reaches the null
        // global and externo.
        if (GetParam() == Modo::Servidor && !Teste::ServidorDisponivel())
            GTEST_SKIP() << "sem servidor de teste (GALVORA_TEST_SERVER)";
        ASSERT_TRUE(tmp.isValid());
        const QString dir = tmp.filePath(u"inst"_s);
        // The installation has to be there before the data module is built on the same folder, and
        // both connections have to be open before the inserts below.
        Esquema::CriarInstalacao(dir, {1, Teste::Senha(GetParam()), Teste::Prefixo(GetParam())});
        global = std::make_unique<TdmGlobal>(dir);
        externo = std::make_unique<TdmExterno>(global.get());
        global->sqlConn->Open();
        externo->sqlConn->Open();
        pasta = tmp.filePath(u"sessao"_s);
        ASSERT_TRUE(QDir().mkpath(pasta));
        // Catalogue: 1020 with 01, 02, 03; A-7 with X and Y; 3050 with 10 and 11 (both with a photo);
        // 4000 without variants.
        for (const char* p : {"1020", "A-7", "3050", "4000"})
            global->sqlConn->ExecutarTexto(
                u"INSERT INTO PRODUTO (COD_PR) VALUES ('%1')"_s.arg(QLatin1String(p)));
        int cod = 0;
        for (auto [p, v, foto] : {std::tuple{"1020", "01", false},
                                  {"1020", "02", false},
                                  {"1020", "03", false},
                                  {"A-7", "X", false},
                                  {"A-7", "Y", false},
                                  {"3050", "10", true},
                                  {"3050", "11", true}}) {
            // The variants are numbered 1 to 7 through cod. The two of 3050 are the only ones that
            // start with a photo, so they are the ones where replacing a photo or leaving it alone
            // can be checked.
            TKvQuery q(global->sqlConn,
                       u"INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP, "
                       "RESOLUCAO_PP) VALUES (:C, :P, :V, :I, :T, 1)"_s);
            q.SetParam(u"C"_s, ++cod);
            q.SetParam(u"P"_s, QString::fromLatin1(p));
            q.SetParam(u"V"_s, QString::fromLatin1(v));
            // A null that still has the byte array type, so a variant without a photo gets a null
            // column and not an empty value.
            const QVariant nulo(QMetaType(QMetaType::QByteArray));
            // The old photo is plain text, not a picture: if it is still there byte for byte, the
            // import did not touch it.
            q.SetParam(u"I"_s, foto ? QVariant(QByteArray("foto antiga")) : nulo);
            q.SetParam(u"T"_s, foto ? QVariant(QByteArray("miniatura antiga")) : nulo);
            q.ExecSQL();
        }
        // ERP colours (the ERP spells them its own way).
        for (auto [p, v, d] : {std::tuple{"1020", "01", u"PRETO"_s},
                               {"1020", "02", u"Azul  Marinho"_s},
                               {"1020", "03", u"Café com Leite"_s},
                               {"3050", "10", u"BRANCO NEVE"_s},
                               {"3050", "11", u"Nude"_s}}) {
            // A-7 gets no row here, so its variants have no colour name: they can be matched only
            // by code, and their destination reads "A-7 / X" with nothing after it. The double
            // space in "Azul  Marinho" is deliberate: matching has to ignore it, while the
            // destination shows it as it stands.
            TKvQuery q(externo->sqlConn,
                       u"INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES (:P, :V, :D)"_s);
            q.SetParam(u"P"_s, QString::fromLatin1(p));
            q.SetParam(u"V"_s, QString::fromLatin1(v));
            q.SetParam(u"D"_s, d);
            q.ExecSQL();
        }
    }

    // A failed ASSERT here leaves only this helper; the test is marked as failed but goes on. The
    // file is closed on return, so its bytes are on disk before the folder is listed.
    void Arquivo(const QString& nome, const QByteArray& dados)
    {
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    // Executar writes the outcomes into the list it is given, so a second run needs a new list
    // from here.
    QList<TArquivo> Relacionar()
    {
        return ImportarPasta::Relacionar(*global, *externo, ImportarPasta::ArquivosDaPasta(pasta));
    }
    // The column name is put into the SQL text because a parameter can only stand for a value;
    // pass only fixed column names. A variant that does not exist gives empty bytes, which the
    // tests also read as "no photo", so check the codes when adding a case.
    QByteArray Foto(const QString& p, const QString& v, const char* coluna = "IMAGEM_PP")
    {
        TKvQuery q(global->sqlConn,
                   u"SELECT %1 FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = :P AND PADRONIZ_PP = :V"_s.arg(
                       QLatin1String(coluna)));
        q.SetParam(u"P"_s, p);
        q.SetParam(u"V"_s, v);
        q.Open();
        return q.IsEmpty() ? QByteArray() : q.AsBytes(QString::fromLatin1(coluna));
    }
    // Every variant's photo column, as "P/V:<null>" or "P/V:<n bytes>".
    QStringList Fotos()
    {
        // Each line holds the code, then the photo and the thumbnail, each as "-" for null or as a
        // hash of its bytes: an untouched 1020/01 gives "1020/01:-:-". The hash shows a change
        // even when the length stays the same, and the fixed order lets two snapshots be compared
        // directly.
        TKvQuery q(global->sqlConn,
                   u"SELECT PRODUTO_PP, PADRONIZ_PP, IMAGEM_PP, THUMB_PP FROM PADRONIZ_PRODUTO "
                   "ORDER BY 1, 2"_s);
        q.Open();
        QStringList r;
        for (const QSqlRecord& l : q.Linhas())
            r << u"%1/%2:%3:%4"_s.arg(l.value(0).toString().trimmed(), l.value(1).toString().trimmed(),
                                      l.isNull(2) ? u"-"_s : QString::number(qHash(l.value(2).toByteArray())),
                                      l.isNull(3) ? u"-"_s
                                                  : QString::number(qHash(l.value(3).toByteArray())));
        return r;
    }

    // Members are destroyed in reverse order: externo, which was given a pointer to global, goes
    // first, then global, and the folder holding the databases is removed last.
    QTemporaryDir tmp;
    QString pasta;
    std::unique_ptr<TdmGlobal> global;
    std::unique_ptr<TdmExterno> externo;
};

// Interromper is not set here; a test that needs it sets it on the returned options.
ImportarPasta::TOpcoes Opcoes(bool gravar, std::function<bool(int, int, const TArquivo&)> progresso = {},
                              int threads = 0)
{
    ImportarPasta::TOpcoes o;
    o.Gravar = gravar;
    o.Progresso = std::move(progresso);
    o.Threads = threads;
    return o;
}

// The test framework accepts only letters, digits and underscores here, and each mode needs a
// different name.
std::string nome(const ::testing::TestParamInfo<Modo>& i) { return Teste::NomeModo(i.param); }

// conteudo has two meanings: with a size it is the format to draw the picture in; without one it
// is the word "corte" for a truncated JPEG, and other text makes a plain note.
struct TCaso {
    const char16_t* arquivo;
    QSize tamanho;  // empty: the bytes below
    const char* conteudo;
    TResultado resultado;
    const char16_t* destino;
};
}  // namespace

TEST(NomesDaPasta, ChaveIgnoraCaixaAcentosESeparadores)
{
    // Runs of separators of different kinds become one space, and those at either end disappear,
    // so file names and ERP colours can be compared whatever their punctuation.
    EXPECT_EQ(ImportarPasta::Chave(u"  café--com__Leite. "_s), u"CAFE COM LEITE"_s);
    EXPECT_EQ(ImportarPasta::Chave(u"Ação_Ébano"_s), u"ACAO EBANO"_s);
    // The tolerance is measured against 4/3: 1211/900 is 1.3456, about 0.9 % wider and accepted;
    // 1225/900 is 1.3611, about 2.1 % wider and refused. An empty size must give false and not
    // divide by zero.
    EXPECT_TRUE(ImportarPasta::Proporcao43({2400, 1800}));
    EXPECT_TRUE(ImportarPasta::Proporcao43({1211, 900}));  // under 1 % wider
    EXPECT_FALSE(ImportarPasta::Proporcao43({1225, 900}));
    EXPECT_FALSE(ImportarPasta::Proporcao43({1600, 900}));
    EXPECT_FALSE(ImportarPasta::Proporcao43({0, 0}));
}

TEST(NomesDaPasta, VisivelDeixaCadaNomeNumaLinhaSemBytesDeControle)
{
    const struct {
        QString nome, visivel;
    } casos[] = {
        {u"1020_01.jpg"_s, u"1020_01.jpg"_s},
        {u"Café com Leite 😀.jpg"_s, u"Café com Leite 😀.jpg"_s},
        {u"a\nb\rc\td.jpg"_s, u"a\\nb\\rc\\td.jpg"_s},
        {u"\x1b[31m\x07.jpg"_s, u"\\x1b[31m\\x07.jpg"_s},
        {QString(QChar(0x7f)) + QChar(0x85) + u".jpg"_s, u"\\x7f\\x85.jpg"_s},
        {u"gpj\u202e\u2028\u2066.exe"_s, u"gpj\\u202e\\u2028\\u2066.exe"_s},
        {u"já\\n.jpg"_s, u"já\\\\n.jpg"_s},                     // a real backslash cannot pass for an escape
        {u"x"_s + QChar(0xDCFF) + u".jpg"_s, u"x\\xff.jpg"_s},  // a byte that is not UTF-8
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.visivel.toStdString());
        EXPECT_EQ(ImportarPasta::Visivel(c.nome), c.visivel);
    }
}

// Every entry of a folder is listed and classified without being opened unless it is a plain
// file: what is not a file, links that leave the folder or lead nowhere, names that are not
// UTF-8, files that cannot be read.
TEST(EntradasDaPasta, CadaEntradaTemSeuMotivoENenhumaFica)
{
    QTemporaryDir tmp;
    const QString pasta = tmp.filePath(u"sessao"_s);
    ASSERT_TRUE(QDir().mkpath(pasta + u"/sub"_s));
    // The path is kept as bytes and the files are made with system calls, because one of the names
    // is not valid UTF-8.
    const QByteArray base = QFile::encodeName(pasta) + '/';
    auto criar = [&](const QByteArray& nome) {
        const int fd = ::open((base + nome).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    };
    criar("comum.jpg");
    criar(".oculto.jpg");
    // Only "sub" is expected in the list, not this file: the listing does not go down into
    // folders. The file is there as the target of link_sub.jpg, a link that stays inside the
    // folder.
    criar("sub/dentro.jpg");
    criar("nome\xfe.jpg");
    criar("trancado.jpg");
    ASSERT_EQ(::chmod((base + "trancado.jpg").constData(), 0), 0);
    ASSERT_TRUE(QDir(pasta).mkdir(u"pasta.jpg"_s));
    // Opening a FIFO for reading waits until something writes to it, so an import that opened this
    // entry to look at it would hang.
    ASSERT_EQ(::mkfifo((base + "fifo.jpg").constData(), 0644), 0);
    ASSERT_EQ(::symlink("comum.jpg", (base + "link.jpg").constData()), 0);
    ASSERT_EQ(::symlink("sub/dentro.jpg", (base + "link_sub.jpg").constData()), 0);
    // The target is created further down, outside the folder. It has to exist, or the link would
    // be reported as broken and not as leaving the folder.
    ASSERT_EQ(::symlink("../fora.jpg", (base + "link_fora.jpg").constData()), 0);
    ASSERT_EQ(::symlink("/etc/hostname", (base + "link_etc.jpg").constData()), 0);
    ASSERT_EQ(::symlink("pasta.jpg", (base + "link_pasta.jpg").constData()), 0);
    ASSERT_EQ(::symlink("nada.jpg", (base + "quebrado.jpg").constData()), 0);
    // The two links point at each other, so following either one never reaches a file.
    ASSERT_EQ(::symlink("ciclo_b.jpg", (base + "ciclo_a.jpg").constData()), 0);
    ASSERT_EQ(::symlink("ciclo_a.jpg", (base + "ciclo_b.jpg").constData()), 0);
    criar("../fora.jpg");
    // The destructor runs on every return after this point, a failed ASSERT included, and before
    // that of tmp, which was declared earlier; so the folder can be emptied when tmp removes it.
    const struct TApagar {
        QByteArray Caminho;
        ~TApagar() { ::unlink(Caminho.constData()); }
    } apagar{base + "nome\xfe.jpg"};  // QTemporaryDir cannot see it, so cannot remove it

    // Permission bits do not stop root, so the file with mode 0 is expected to be readable in that
    // case.
    const bool root = ::geteuid() == 0;
    // The cases stand in the order in which the folder is listed, because the loop below pairs
    // them by position. A new entry has to be inserted at its sorted place, and the fixed indexes
    // 4 and 10 further down adjusted.
    const struct {
        QString nome;
        TResultado resultado;
        QString motivo;
    } casos[] = {
        {u".oculto.jpg"_s, TResultado::Pendente, {}},
        {u"ciclo_a.jpg"_s, TResultado::Ignorada, u"link em ciclo"_s},
        {u"ciclo_b.jpg"_s, TResultado::Ignorada, u"link em ciclo"_s},
        {u"comum.jpg"_s, TResultado::Pendente, {}},
        {u"fifo.jpg"_s, TResultado::Ignorada, u"é um FIFO (pipe), não um arquivo"_s},
        {u"link.jpg"_s, TResultado::Pendente, {}},
        {u"link_etc.jpg"_s, TResultado::Ignorada, u"link para fora da pasta (não seguido)"_s},
        {u"link_fora.jpg"_s, TResultado::Ignorada, u"link para fora da pasta (não seguido)"_s},
        {u"link_pasta.jpg"_s, TResultado::Ignorada, u"é uma pasta"_s},
        {u"link_sub.jpg"_s, TResultado::Pendente, {}},
        {u"nome"_s + QChar(0xDCFE) + u".jpg"_s, TResultado::Ignorada,
         u"o nome não é um texto UTF-8 válido"_s},
        {u"pasta.jpg"_s, TResultado::Ignorada, u"é uma pasta"_s},
        {u"quebrado.jpg"_s, TResultado::Ignorada, u"link quebrado (o destino não existe)"_s},
        {u"sub"_s, TResultado::Ignorada, u"é uma pasta"_s},
        // Root reads any file: the refusal is seen by the command run without that power
        // (AdminFotos in tests/app/admin).
        {u"trancado.jpg"_s, root ? TResultado::Pendente : TResultado::SemPermissao, {}},
    };
    const QStringList lista = ImportarPasta::ArquivosDaPasta(pasta);
    // This has to stop the test on a mismatch: the loop uses the index of the list to read the
    // cases.
    ASSERT_EQ(lista.size(), qsizetype(std::size(casos))) << lista.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const auto& c = casos[i];
        SCOPED_TRACE(ImportarPasta::Visivel(c.nome).toStdString());
        EXPECT_EQ(lista[i], pasta + u'/' + c.nome);
        QString motivo;
        EXPECT_EQ(int(ImportarPasta::ClassificarEntrada(lista[i], motivo)), int(c.resultado));
        // Only the start of the reason is compared, and an empty expected reason accepts any text.
        EXPECT_TRUE(motivo.startsWith(c.motivo)) << motivo.toStdString();
    }
    // What Relacionar makes of them: a file not of a picture type stays ignored, the reasons
    // are on the lines.
    const QList<TArquivo> arquivos = ImportarPasta::Relacionar(ImportarPasta::TMapa{}, lista);
    // The map is empty, so no database is needed: these entries are already ruled out by what they
    // are, whatever the catalog holds.
    EXPECT_EQ(ImportarPasta::Linha(arquivos[4]),
              u"fifo.jpg | - | ignorado: é um FIFO (pipe), não um arquivo"_s);
    EXPECT_EQ(ImportarPasta::Linha(arquivos[10]),
              u"nome\\xfe.jpg | - | ignorado: o nome não é um texto UTF-8 válido (renomeie o arquivo)"_s);
    // All other checks have run by now. Ending as skipped and not as passed makes the report show
    // that the permission case was left out.
    if (root)
        GTEST_SKIP()
            << "como root, todo arquivo pode ser lido: \"sem permissão de leitura\" não foi verificado aqui";
}

TEST_P(ImportacaoPasta, CadaArquivoTemSeuResultadoEOCatalogoGuardaSoOsColocaveis)
{
    // Six of the 13 names lead to one variant and go on to be read: the first three, "a 7 x 1",
    // "3050_NUDE" and "A-7_Y". The others are settled by name alone. "1020__preto_2" is a second
    // shot of a variant that already has its main one, and the two files for 3050 / 10, one by
    // colour and one by code, both claim the same place, so neither is stored.
    const TCaso casos[] = {
        {u"1020_01.jpg", {1200, 900}, "jpg", TResultado::Colocada, u"1020 / 01 - PRETO"},
        {u"1020-azul marinho.PNG", {2400, 1800}, "png", TResultado::Ajustada, u"1020 / 02 - Azul  Marinho"},
        {u"1020.CAFE_com-leite.bmp",
         {1600, 900},
         "bmp",
         TResultado::PrecisaCorte,
         u"1020 / 03 - Café com Leite"},
        {u"1020__preto_2.jpg", {1200, 900}, "jpg", TResultado::NaoPrincipal, u"1020 / 01 - PRETO"},
        {u"a 7 x 1.jpeg", {800, 600}, "jpg", TResultado::Ajustada, u"A-7 / X"},
        {u"9999_01.jpg", {1200, 900}, "jpg", TResultado::ReferenciaDesconhecida, u""},
        {u"1020_99.jpg", {1200, 900}, "jpg", TResultado::PadronizacaoDesconhecida, u"1020"},
        {u"4000_01.jpg", {1200, 900}, "jpg", TResultado::PadronizacaoDesconhecida, u"4000"},
        {u"3050 branco-neve.jpg", {1200, 900}, "jpg", TResultado::Conflito, u"3050 / 10 - BRANCO NEVE"},
        {u"3050_10_1.jpg", {1200, 900}, "jpg", TResultado::Conflito, u"3050 / 10 - BRANCO NEVE"},
        {u"3050_NUDE.jpg", {1200, 900}, "jpg", TResultado::Colocada, u"3050 / 11 - Nude"},
        {u"A-7_Y.jpg", {}, "corte", TResultado::NaoImagem, u"A-7 / Y"},
        {u"leia-me.txt", {}, "texto", TResultado::Ignorada, u""},
    };
    for (const TCaso& c : casos) {
        const QString n = QString::fromUtf16(c.arquivo);
        // A case written with {} has the default QSize of -1 x -1, which is not valid; that is how
        // the files without a drawn picture are told apart.
        if (c.tamanho.isValid())
            Arquivo(n, Figura(c.tamanho, c.conteudo));
        else if (QByteArray(c.conteudo) == "corte")
            Arquivo(n, Figura({1200, 900}, "jpg").left(3000));  // a copy cut short
        else
            Arquivo(n, "uma anotação da sessão");
    }
    const QStringList antes = Fotos();

    // The dry run reports the outcomes the real run reports and stores nothing.
    QList<TArquivo> simulados = Relacionar();
    // Nothing is stored here, so the real run below starts from the same catalog and its lines can
    // be compared with these one by one.
    ASSERT_TRUE(ImportarPasta::Executar(*global, simulados, Opcoes(false)));
    EXPECT_EQ(Fotos(), antes);

    QList<TArquivo> lista = Relacionar();
    int vistos = 0;
    ASSERT_TRUE(
        ImportarPasta::Executar(*global, lista, Opcoes(true, [&](int feitos, int total, const TArquivo&) {
            // The count must rise by one per call, from 1 to 6. vistos has no lock, so the test
            // relies on the calls coming one at a time.
            EXPECT_EQ(feitos, ++vistos);
            EXPECT_EQ(total, 6);  // every file matched to one variant
            return true;
        })));
    ASSERT_EQ(lista.size(), qsizetype(std::size(casos)));
    // The cases are not in folder order, so results are looked up by name.
    QHash<QString, TArquivo> porNome, simulado;
    for (const TArquivo& a : lista)
        porNome.insert(a.Nome, a);
    for (const TArquivo& a : simulados)
        simulado.insert(a.Nome, a);
    for (const TCaso& c : casos) {
        const QString n = QString::fromUtf16(c.arquivo);
        SCOPED_TRACE(n.toStdString());
        const TArquivo a = porNome.value(n);
        EXPECT_EQ(int(a.Resultado), int(c.resultado)) << ImportarPasta::Linha(a).toStdString();
        EXPECT_EQ(ImportarPasta::Destino(a), QString::fromUtf16(c.destino));
        // The whole line is compared, so destination and reason must agree between the two runs as
        // well as the outcome.
        EXPECT_EQ(ImportarPasta::Linha(simulado.value(n)), ImportarPasta::Linha(a));
    }
    // In name order, as the folder lists them.
    for (qsizetype i = 1; i < lista.size(); ++i)
        EXPECT_LT(lista[i - 1].Nome.compare(lista[i].Nome, Qt::CaseInsensitive), 0);
    EXPECT_TRUE(porNome.value(u"A-7_Y.jpg"_s).Motivo.contains(u"incompleta"_s));
    // 3050 / 11 started with the old photo, 1020 / 01 without one; that alone decides the flag.
    EXPECT_TRUE(porNome.value(u"3050_NUDE.jpg"_s).Substitui);
    EXPECT_TRUE(
        ImportarPasta::Texto(porNome.value(u"3050_NUDE.jpg"_s)).contains(u"substitui a foto atual"_s));
    EXPECT_FALSE(porNome.value(u"1020_01.jpg"_s).Substitui);

    // Placed and fitted photos are 1200 x 900 JPEGs with their thumbnails; a fitted 800 x 600
    // picture is centred on white, not enlarged.
    for (auto [p, v] :
         {std::pair{u"1020"_s, u"01"_s}, {u"1020"_s, u"02"_s}, {u"A-7"_s, u"X"_s}, {u"3050"_s, u"11"_s}}) {
        SCOPED_TRACE((p + u"/"_s + v).toStdString());
        const TLida foto = Ler(Foto(p, v)), thumb = Ler(Foto(p, v, "THUMB_PP"));
        EXPECT_EQ(foto.Formato, "jpeg");
        EXPECT_EQ(foto.Tamanho, QSize(1200, 900));
        EXPECT_EQ(thumb.Formato, "jpeg");
        EXPECT_EQ(thumb.Tamanho, QSize(256, 192));
    }
    const QImage x = Ler(Foto(u"A-7"_s, u"X"_s)).Imagem;
    // The 800 x 600 picture sits at (200, 150) in the 1200 x 900 photo, so it covers x from 200 to
    // 999, and its dark square x from 400 to 799. Green tells the three areas apart: 255 for
    // white, 40 for the red, 0 for black. The limits leave room for JPEG loss.
    EXPECT_GT(qGreen(x.pixel(100, 450)), 245);  // white band left of the 800-pixel picture
    EXPECT_LT(qGreen(x.pixel(250, 450)), 80);   // the picture itself
    EXPECT_LT(qGreen(x.pixel(600, 450)), 30);   // its dark middle
    const QImage ajustada = Ler(Foto(u"1020"_s, u"02"_s)).Imagem;
    EXPECT_LT(qGreen(ajustada.pixel(5, 5)), 80);  // 2400 x 1800 fills the whole photo
    // Nothing else changed: the crop, the other shot, the conflict, the broken file.
    EXPECT_TRUE(Foto(u"1020"_s, u"03"_s).isEmpty());
    EXPECT_TRUE(Foto(u"A-7"_s, u"Y"_s).isEmpty());
    EXPECT_EQ(Foto(u"3050"_s, u"10"_s), QByteArray("foto antiga"));
    EXPECT_EQ(Foto(u"3050"_s, u"10"_s, "THUMB_PP"), QByteArray("miniatura antiga"));
    // The counts add up to the 13 files, so each one is in exactly one group.
    EXPECT_EQ(ImportarPasta::Resumo(lista, false),
              u"13 arquivo(s): 2 colocadas, 2 colocadas após ajuste, 1 precisam de corte, 1 não são a foto "
              "principal, 1 com referência desconhecida, 2 com padronização desconhecida, 1 não são imagens, "
              "2 em conflito, 1 ignorados."_s);
}

TEST_P(ImportacaoPasta, CancelarGuardaOQueJaFoiGravadoENadaMais)
{
    for (const char* n : {"1020_01.jpg", "1020_02.jpg", "1020_03.jpg", "A-7_X.jpg", "A-7_Y.jpg"})
        Arquivo(QString::fromLatin1(n), Figura({1200, 900}, "jpg"));
    QList<TArquivo> lista = Relacionar();
    const bool terminou =
        ImportarPasta::Executar(*global, lista,
                                Opcoes(
                                    true, [](int feitos, int, const TArquivo&) { return feitos < 2; }, 2));
    EXPECT_FALSE(terminou);
    QStringList resultados;
    for (const TArquivo& a : lista)
        resultados << ImportarPasta::Texto(a);
    EXPECT_EQ(resultados, (QStringList{u"colocada"_s, u"colocada"_s, u"não importada (cancelado)"_s,
                                       u"não importada (cancelado)"_s, u"não importada (cancelado)"_s}));
    // The second file was already stored when the callback refused to go on, so it stays; a cancel
    // does not undo what was settled.
    EXPECT_FALSE(Foto(u"1020"_s, u"01"_s).isEmpty());
    EXPECT_FALSE(Foto(u"1020"_s, u"02"_s).isEmpty());
    EXPECT_TRUE(Foto(u"1020"_s, u"03"_s).isEmpty());
    EXPECT_TRUE(Foto(u"A-7"_s, u"X"_s).isEmpty());
    EXPECT_TRUE(Foto(u"A-7"_s, u"Y"_s).isEmpty());
}

// A stop asked for (a signal) ends the run between two files, in a real run and in a dry run:
// the files settled keep their outcome, the others are not reached, and the caller learns why.
TEST_P(ImportacaoPasta, InterromperParaEntreDoisArquivos)
{
    for (const char* n : {"1020_01.jpg", "1020_02.jpg", "1020_03.jpg", "A-7_X.jpg", "A-7_Y.jpg"})
        Arquivo(QString::fromLatin1(n), Figura({1200, 900}, "jpg"));
    for (bool gravar : {false, true}) {
        SCOPED_TRACE(gravar ? "gravando" : "simulação");
        QList<TArquivo> lista = Relacionar();
        int feitos = 0;
        // This callback only counts: the value is above 0 from the first call, so it never
        // cancels. The stop can therefore come only from Interromper.
        ImportarPasta::TOpcoes o = Opcoes(
            gravar, [&](int, int, const TArquivo&) { return ++feitos > 0; }, 2);
        // It shares feitos with the callback above by reference and starts to answer true once two
        // files are settled, so the third is not started.
        o.Interromper = [&] { return feitos >= 2; };
        ImportarPasta::TFim fim;
        EXPECT_FALSE(ImportarPasta::Executar(*global, lista, o, &fim));
        // The return value is false for a cancel too; fim is what tells the two apart.
        EXPECT_EQ(fim.Parada, ImportarPasta::TParada::Interrompida);
        QList<TResultado> resultados;
        for (const TArquivo& a : lista)
            resultados << a.Resultado;
        // Files not reached are marked as not imported in a real run, while a dry run leaves them
        // pending.
        const TResultado resto = gravar ? TResultado::NaoImportada : TResultado::Pendente;
        EXPECT_EQ(resultados,
                  (QList<TResultado>{TResultado::Colocada, TResultado::Colocada, resto, resto, resto}));
    }
    EXPECT_FALSE(Foto(u"1020"_s, u"01"_s).isEmpty());
    EXPECT_FALSE(Foto(u"1020"_s, u"02"_s).isEmpty());
    EXPECT_TRUE(Foto(u"1020"_s, u"03"_s).isEmpty());
    EXPECT_TRUE(Foto(u"A-7"_s, u"X"_s).isEmpty());
}

TEST_P(ImportacaoPasta, UmaGravacaoRecusadaFicaNaSuaLinhaEAsOutrasSeguem)
{
    for (const char* n : {"1020_01.jpg", "1020_02.jpg", "1020_03.jpg"})
        Arquivo(QString::fromLatin1(n), Figura({1200, 900}, "jpg"));
    global->sqlConn->ExecutarTexto(u"CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
    // The trigger acts on updates because the import fills the photo of a variant row that already
    // exists. It refuses only variant 02, the middle file, so there is one file before the failure
    // and one after it to check.
    global->sqlConn->ExecutarTexto(u"CREATE TRIGGER TESTE_RECUSA FOR PADRONIZ_PRODUTO ACTIVE BEFORE UPDATE "
                                   "POSITION 9 AS BEGIN IF (NEW.PADRONIZ_PP = '02') THEN EXCEPTION "
                                   "E_TESTE_RECUSA; END"_s);
    QList<TArquivo> lista = Relacionar();
    // Called without options, it stores. True means that the run reached the end of the list, not
    // that every file was stored: the refused one is known only from its own line.
    EXPECT_TRUE(ImportarPasta::Executar(*global, lista));
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0].Resultado, TResultado::Colocada);
    EXPECT_EQ(lista[1].Resultado, TResultado::Falhou);
    EXPECT_TRUE(lista[1].Motivo.contains(u"recusado pelo teste"_s)) << lista[1].Motivo.toStdString();
    EXPECT_EQ(lista[2].Resultado, TResultado::Colocada);
    // Photo and thumbnail are both still empty, so the refused update left no half of the pair
    // behind.
    EXPECT_TRUE(Foto(u"1020"_s, u"02"_s).isEmpty());
    EXPECT_TRUE(Foto(u"1020"_s, u"02"_s, "THUMB_PP").isEmpty());
    EXPECT_FALSE(Foto(u"1020"_s, u"03"_s).isEmpty());
}

// Each TEST_P above runs once per mode, on the embedded database and on the server; the plain
// TESTs run once.
INSTANTIATE_TEST_SUITE_P(Modos, ImportacaoPasta, ::testing::Values(Modo::Embutido, Modo::Servidor), nome);
