// The coverage page on the sample catalog with a complete variant added, at the sizes people use:
// the groups and their summaries, the filters, the double click that opens the page where a kind is
// added, the page following a detail stored elsewhere and a folder intake, and the exports (CSV byte
// for byte, the PDF read back with poppler's tools).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QTreeView>

#include "Galeria.h"
#include "uFrmImportarPasta.h"
#include "uPaginaCobertura.h"
#include "uTabButton.h"

// Texts read as text in the failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Fixture for the coverage page, run once per window size. It seeds both databases, then opens the
// page. The helpers read the tree's own model, so what they return follows the filter and sorting
// on screen. A test that writes to a database afterwards must press "Atualizar" or open the page
// again before it reads the table.
class CoberturaPagina : public Galeria, public ::testing::WithParamInterface<QSize> {
protected:
    // The test parameter becomes the window size, so each test's layout and clicks are tried at
    // both sizes.
    QSize TamanhoJanela() const override { return GetParam(); }
    void SetUp() override
    {
        Galeria::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the code below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // P01/B complete: a photo, an image detail of its own and a 360 of 25 frames for all of P01.
        Executar("DB_ZIVOVERO", "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP = 'x' WHERE PRODUTO_PP = 'P01' AND "
                                "PADRONIZ_PP = 'B'");
        // Marked 'N' for all variants, so it counts for B alone: in the table B has 1 detail while
        // A and C have 0.
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
                 "IMAGEM_DT) VALUES (9001, 'P01', 'B', 'N', 'I', 'x')");
        // Stored under A but marked 'S' for all variants, so the frames added below give A, B and
        // C 25 each.
        Executar("DB_ZIVOVERO",
                 "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT) "
                 "VALUES (9002, 'P01', 'A', 'S', '3')");
        // The default rule asks for 25 frames, so this is exactly enough. One fewer would leave B
        // incomplete and change the expected summaries.
        for (int i = 1; i <= 25; ++i)
            Executar(
                "DB_ZIVOVERO",
                "INSERT INTO DETALHE360 (ID, DETALHE, LINHA, COLUNA, IMAGEM) VALUES (:P0, 9002, 1, :P1, 'q')",
                {9000 + i, i});
        // These names live in the ERP, not in the catalog. C's quotes must come out doubled inside
        // a quoted CSV field. P03/A gets no name here, which gives the "(sem cadastro no ERP)"
        // row.
        for (auto [pad, cor] : {std::pair{"A", "Azul"}, {"B", "Vermelho; claro"}, {"C", "Branco \"neve\""}})
            Executar("DB",
                     "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES ('P01', :P0, :P1)",
                     {QString::fromUtf8(pad), QString::fromUtf8(cor)});
        pagina = Parte<TPaginaCobertura>();
        grade = C<QTreeView>("grdCobertura");
        // Opened last, so that the page's first reading already includes the rows stored above.
        Abrir();
    }
    void Abrir() { janela->SelecionarPagina(C<TTabButton>("btPagina4")); }
    // The table as text: a group's line, then its variants' lines.
    QStringList Tabela() const
    {
        // A group's summary is read from its colour column, giving "A-VERAO: 1 de 3 completas
        // (33%)". Variant cells are joined with '|', giving "P01|A|Azul|0|...".
        QStringList r;
        QAbstractItemModel* m = grade->model();
        for (int g = 0; g < m->rowCount(); ++g) {
            const QModelIndex gi = m->index(g, 0);
            r << u"%1: %2"_s.arg(gi.data().toString(),
                                 m->index(g, TPaginaCobertura::colCor).data().toString());
            for (int i = 0; i < m->rowCount(gi); ++i) {
                QStringList c;
                for (int k = 0; k < TPaginaCobertura::NumColunas; ++k)
                    c << m->index(i, k, gi).data().toString();
                r << c.join(u'|');
            }
        }
        return r;
    }
    QStringList Variantes() const
    {
        // Group lines hold no '|', which is how they are told from variants. The first two fields
        // are kept, so "P01|B|Vermelho; claro|1|..." becomes "P01|B".
        QStringList r;
        for (const QString& l : Tabela())
            if (l.contains(u'|'))
                r << l.section(u'|', 0, 1);
        return r;
    }
    // Searches the rows as displayed and gives an invalid index when the variant is filtered out
    // or absent. Look the cell up again after a refresh, filter or sort, since an index does not
    // outlive changes to the model.
    QModelIndex Celula(const QString& ref, const QString& pad, int coluna) const
    {
        QAbstractItemModel* m = grade->model();
        for (int g = 0; g < m->rowCount(); ++g)
            for (int i = 0; i < m->rowCount(m->index(g, 0)); ++i) {
                const QModelIndex c = m->index(i, coluna, m->index(g, 0));
                if (m->index(i, 0, m->index(g, 0)).data() == ref &&
                    m->index(i, 1, m->index(g, 0)).data() == pad)
                    return c;
            }
        return {};
    }
    // This must return void because it uses ASSERT. A failure here leaves this helper but not the
    // test that called it.
    void DuploClique(const QModelIndex& i)
    {
        // Scroll first: visualRect is in viewport coordinates, so a rectangle taken before
        // scrolling would point at the wrong place.
        grade->scrollTo(i);
        const QRect r = grade->visualRect(i);
        // A click outside the viewport would not land on the cell, so this is checked before any
        // mouse event is sent.
        ASSERT_TRUE(grade->viewport()->rect().contains(r.center()));
        // The press of a double click, then the double click itself, as a mouse sends them.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    }
    TPaginaCobertura* pagina = nullptr;
    QTreeView* grade = nullptr;
};

TEST_P(CoberturaPagina, ShowsGroupsFiltersAndFitsTheWindow)
{
    ASSERT_TRUE(pagina->isVisible());
    EXPECT_FALSE(janela->Faixa()->isVisible());  // the table has the whole height
    // A has 25 frames but neither photo nor detail, so only B of the three is complete, 1/3 = 33%.
    // P03 has nothing at all and makes 0 of 1.
    EXPECT_EQ(Tabela(), (QStringList{
                            u"A-VERAO: 1 de 3 completas (33%)"_s,
                            u"P01|A|Azul|0|0|0|25|0|0|Não"_s,
                            u"P01|B|Vermelho; claro|1|1|0|25|0|0|Sim"_s,
                            u"P01|C|Branco \"neve\"|0|0|0|25|0|0|Não"_s,
                            u"C-PRIMAVERA: 0 de 1 completas (0%)"_s,
                            u"P03|A|(sem cadastro no ERP)|0|0|0|0|0|0|Não"_s,
                        }));
    // Every column and the filters in view at this size.
    const QRect janelaRect = janela->rect();
    // The table's position is relative to its parent, so it is mapped to window coordinates before
    // comparing with the window's rectangle.
    EXPECT_TRUE(janelaRect.contains(QRect(grade->mapTo(janela.get(), QPoint(0, 0)), grade->size())));
    const QHeaderView* h = grade->header();
    // The right edge of the column, its position plus its width, must lie inside the viewport;
    // past it, the user would have to scroll sideways to see whether a variant is complete.
    EXPECT_LE(h->sectionViewportPosition(TPaginaCobertura::colCompleta) +
                  h->sectionSize(TPaginaCobertura::colCompleta),
              grade->viewport()->width());
    // Minimum sizes, so that the columns cannot be made to fit by squeezing the colour name, the
    // text filter or the table itself to nothing.
    EXPECT_GE(h->sectionSize(TPaginaCobertura::colCor), 120);
    EXPECT_GE(C<QLineEdit>("edtCoberturaTexto")->width(), 150);
    EXPECT_GE(grade->height(), janela->height() / 2);

    auto* incompletas = C<QCheckBox>("chkCoberturaIncompletas");
    auto* falta = C<QComboBox>("cbCoberturaFalta");
    auto* texto = C<QLineEdit>("edtCoberturaTexto");
    // The filters combine: "Vermelho" alone finds P01/B, but with the incomplete box checked
    // nothing is left, because B is complete. Kind 5 lists every variant although the rule does
    // not ask for videos; this filter looks at what is absent, not at what is required.
    const struct {
        bool incompletas;
        int falta;
        QString texto;
        QStringList variantes;
    } casos[] = {
        {false, 0, {}, {u"P01|A"_s, u"P01|B"_s, u"P01|C"_s, u"P03|A"_s}},
        {true, 0, {}, {u"P01|A"_s, u"P01|C"_s, u"P03|A"_s}},
        {false, 1, {}, {u"P01|A"_s, u"P01|C"_s, u"P03|A"_s}},              // no photo
        {false, 4, {}, {u"P03|A"_s}},                                      // 360 short
        {false, 5, {}, {u"P01|A"_s, u"P01|B"_s, u"P01|C"_s, u"P03|A"_s}},  // no video
        {false, 0, u"vermelho"_s, {u"P01|B"_s}},
        {true, 0, u"p03"_s, {u"P03|A"_s}},
        {true, 0, u"Vermelho"_s, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto.toStdString() + " " + std::to_string(k.falta) +
                     (k.incompletas ? " incompletas" : ""));
        // All three controls are set in every round, so no case inherits a filter from the one
        // before.
        incompletas->setChecked(k.incompletas);
        falta->setCurrentIndex(k.falta);
        texto->setText(k.texto);
        EXPECT_EQ(Variantes(), k.variantes);
    }
    // The group summary counts the whole group whatever the filter.
    falta->setCurrentIndex(0);
    texto->clear();
    incompletas->setChecked(true);
    // B is hidden by the filter at this point, yet it is still counted as the 1 of 3.
    EXPECT_EQ(Tabela().first(), u"A-VERAO: 1 de 3 completas (33%)"_s);

    // Sorting orders the lines within their groups; the groups keep the tabs' order.
    incompletas->setChecked(false);
    grade->sortByColumn(TPaginaCobertura::colCor, Qt::AscendingOrder);
    // Azul, Branco, Vermelho gives A, C, B. P03 stays last because its group comes second,
    // whatever its colour text is.
    EXPECT_EQ(Variantes(), (QStringList{u"P01|A"_s, u"P01|C"_s, u"P01|B"_s, u"P03|A"_s}));
    // Sorted, the groups still span their row and stay open.
    for (int g = 0; g < 2; ++g) {
        // Expansion and spanning are state of the view, not of the model's data, so a sort that
        // rebuilt the rows could lose them.
        EXPECT_TRUE(grade->isExpanded(grade->model()->index(g, 0)));
        EXPECT_TRUE(grade->isFirstColumnSpanned(g, {}));
    }
    grade->sortByColumn(TPaginaCobertura::colFoto, Qt::DescendingOrder);
    // B has the one photo and comes first; A and C tie at 0 and stand in variant order.
    EXPECT_EQ(Variantes(), (QStringList{u"P01|B"_s, u"P01|A"_s, u"P01|C"_s, u"P03|A"_s}));
}

TEST_P(CoberturaPagina, DoubleClickOpensThePageWhereTheKindIsAdded)
{
    // The clicked column decides the page, even when that kind is already there: P01/C has its 25
    // frames and still opens the details page. The reference column names no kind, so the first
    // missing one decides, here the photo.
    const struct {
        const char *ref, *pad;
        int coluna;
        TPagina pagina;
    } casos[] = {
        {"P03", "A", TPaginaCobertura::colFoto, TPagina::pgFotos},
        {"P01", "C", TPaginaCobertura::colGiro360, TPagina::pgDetalhes},
        {"P01", "B", TPaginaCobertura::colCompleta, TPagina::pgFotos},  // complete: its photo
        {"P01", "A", TPaginaCobertura::colDetalhes, TPagina::pgDetalhes},
        {"P01", "C", TPaginaCobertura::colReferencia, TPagina::pgFotos},  // the first kind missing
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.ref) + "/" + k.pad + " " + std::to_string(k.coluna));
        // The previous round's double click left the coverage page, so it has to be opened again.
        Abrir();
        ASSERT_TRUE(pagina->isVisible());
        DuploClique(Celula(QString::fromUtf8(k.ref), QString::fromUtf8(k.pad), k.coluna));
        EXPECT_EQ(janela->Selecao()->Pagina(), k.pagina);
        EXPECT_FALSE(pagina->isVisible());
        ASSERT_NE(janela->Selecao()->Referencia(), nullptr);
        EXPECT_EQ(janela->Selecao()->Referencia()->Reference(), QString::fromUtf8(k.ref));
        ASSERT_NE(janela->Selecao()->Padronizacao(), nullptr);
        EXPECT_EQ(janela->Selecao()->Padronizacao()->KeyValue(), QString::fromUtf8(k.pad));
        EXPECT_TRUE(janela->Faixa()->isVisible());
        // The strip must also move to the tab of the reference's collection, C3 for P03 and C1 for
        // P01. The std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(janela->Faixa()->SelectedTab()->Reference(),
                  k.ref == std::string("P03") ? u"C3"_s : u"C1"_s);
    }
}

TEST_P(CoberturaPagina, FollowsADetailStoredOnAnotherPageAndAFolderIntake)
{
    // On the details page of P01/C, a detail is stored (as that page stores it) ...
    DuploClique(Celula(u"P01"_s, u"C"_s, TPaginaCobertura::colDetalhes));
    ASSERT_EQ(janela->Selecao()->Pagina(), TPagina::pgDetalhes);
    // Written straight to the database while the details page is shown; the coverage page gets no
    // call from here and has to find the row when it is opened again.
    Executar("DB_ZIVOVERO",
             "INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TODAS_PADRONIZACOES_DT, TIPO_DT, "
             "IMAGEM_DT) VALUES (9100, 'P01', 'C', 'N', 'I', 'x')");
    // ... and P03's photo comes from a shoot folder while P01 is selected.
    const QString pasta = tmp.filePath(u"sessao"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    QImage img(1200, 900, QImage::Format_RGB32);
    img.fill(QColor(30, 120, 200));
    // The file name carries the reference and the variant, so the picture goes to P03/A although
    // P01 is the one selected.
    ASSERT_TRUE(img.save(QDir(pasta).filePath(u"P03_A.jpg"_s)));
    janela->SelecionarPagina(C<TTabButton>("btPagina0"));
    bool visto = false;
    QTimer vigia;
    // The import call below does not return until its dialog is closed, so the dialog is driven
    // from a timer that fires while it is open. Ticks that come before the dialog is ready do
    // nothing.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = qobject_cast<TfrmImportarPasta*>(QApplication::activeModalWidget());
        if (visto || !d || !d->Pronta())
            return;
        // Set before importing, so that a tick arriving during or after the import does not start
        // a second one.
        visto = true;
        d->Importar();
        d->close();
    });
    vigia.start(5);
    Parte<TPaginaFotos>()->ImportarPastaDe(pasta);
    ASSERT_TRUE(visto);
    // Confirms that the photo reached the database, so that a failure further down can be blamed
    // on the page and not on the intake.
    ASSERT_FALSE(
        Valor("SELECT IMAGEM_PP FROM PADRONIZ_PRODUTO WHERE PRODUTO_PP = 'P03' AND PADRONIZ_PP = 'A'")
            .isNull());

    Abrir();
    const QStringList t = Tabela();
    // C's detail count went from 0 to 1 and P03's photo from 0 to 1; both remain "Não", since C
    // still lacks a photo and P03 a detail and its 360.
    EXPECT_TRUE(t.contains(u"P01|C|Branco \"neve\"|0|1|0|25|0|0|Não"_s)) << t.join(u'\n').toStdString();
    EXPECT_TRUE(t.contains(u"P03|A|(sem cadastro no ERP)|1|0|0|0|0|0|Não"_s)) << t.join(u'\n').toStdString();
    // Another program's write, while the page is shown, comes with "Atualizar".
    Executar("DB_ZIVOVERO", "UPDATE PADRONIZ_PRODUTO SET IMAGEM_PP = 'x' WHERE PRODUTO_PP = 'P01' AND "
                            "PADRONIZ_PP = 'A'");
    // The photo is already stored, but the page still shows 0: it does not notice another
    // program's write by itself.
    EXPECT_TRUE(Tabela().contains(u"P01|A|Azul|0|0|0|25|0|0|Não"_s));
    C<QPushButton>("btCoberturaAtualizar")->click();
    // The photo now counts, yet A stays "Não" because it has no detail.
    EXPECT_TRUE(Tabela().contains(u"P01|A|Azul|1|0|0|25|0|0|Não"_s)) << Tabela().join(u'\n').toStdString();
}

TEST_P(CoberturaPagina, ExportsTheFilteredTableAsCsvAndAShotList)
{
    C<QCheckBox>("chkCoberturaIncompletas")->setChecked(true);
    const QString csv = tmp.filePath(u"cobertura.csv"_s);
    // The answer for the file dialog must be set before the action is triggered, as the action
    // asks for the file at once.
    Arquivos::EscolherProximo(csv);
    Teste::Controle<QAction>(janela.get(), "mnuCoberturaCsv")->trigger();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes fix the format: a UTF-8 byte order mark, ';' between fields and CRLF line ends.
    // P01/B is missing because it is complete and the filter is on. P03's colour is an empty
    // field, not the placeholder text shown on screen.
    EXPECT_EQ(f.readAll(),
              QByteArray("\xEF\xBB\xBF"
                         "referencia;padronizacao;cor;foto;detalhes;informativos;giro360;videos;completo;"
                         "colecao;oculta\r\n"
                         "P01;A;Azul;0;0;0;25;0;N;A-VERAO;N\r\n"
                         "P01;C;\"Branco \"\"neve\"\"\";0;0;0;25;0;N;A-VERAO;N\r\n"
                         "P03;A;;0;0;0;0;0;N;C-PRIMAVERA;N\r\n"));
    EXPECT_TRUE(Mensagens::UltimaMensagem().contains(u"3 padronizações"_s))
        << Mensagens::UltimaMensagem().toStdString();

    const QString pdf = tmp.filePath(u"lista.pdf"_s);
    Arquivos::EscolherProximo(pdf);
    Teste::Controle<QAction>(janela.get(), "mnuCoberturaPdf")->trigger();
    QProcess texto;
    // "-" sends the text to standard output. The padding that "-layout" adds is collapsed by
    // simplified(), so the phrases below can be matched with single spaces.
    texto.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(texto.waitForFinished(30000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput()).simplified();
    // Only the kinds that fall short of the rule are listed: P01/A has its 25 frames and so no 360
    // in its line, while P03/A, with none, has it.
    for (const QString& esperado :
         {u"Lista de fotos"_s, u"Filtro: só incompletas."_s, u"A-VERAO"_s, u"P01 — Produto P01"_s,
          u"A Azul: falta foto, detalhes (0 de 1)"_s, u"C-PRIMAVERA"_s,
          u"A (sem cadastro no ERP): falta foto, detalhes (0 de 1), 360º"_s, u"Página 1"_s})
        EXPECT_TRUE(lido.contains(esperado)) << esperado.toStdString() << "\n" << lido.toStdString();
    EXPECT_FALSE(lido.contains(u"Vermelho"_s));  // complete: not in the filter
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    // P01's entry carries the picture of its red variant.
    QProcess imagens;
    imagens.start(u"pdfimages"_s, {u"-list"_s, pdf});
    ASSERT_TRUE(imagens.waitForFinished(30000));
    // pdfimages prints two heading lines and then one line per image, so 3 lines mean a single
    // picture in the whole document.
    EXPECT_EQ(QString::fromUtf8(imagens.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(), 3);
}

TEST_P(CoberturaPagina, TextFilterIgnoresAccentsAndCaseAndKindsNotRequiredAreNotMissing)
{
    Executar(
        "DB",
        "UPDATE PADRONIZ_PRODUTO SET DESC_PP = 'Camurça Azul' WHERE PROD_PP = 'P01' AND PADRONIZ_PP = 'A'");
    // The name was changed in the ERP behind the page's back, so the page has to read it again
    // before the filter can match it.
    C<QPushButton>("btCoberturaAtualizar")->click();
    auto* texto = C<QLineEdit>("edtCoberturaTexto");
    // Accents are ignored on both sides, so "çamúrca azul" finds "Camurça Azul" too. "p0" shows
    // that references are searched as well as colours. "camurça preta" finds nothing: matching
    // part of the typed text is not enough.
    const struct {
        QString texto;
        QStringList variantes;
    } casos[] = {
        {u"camurca"_s, {u"P01|A"_s}},
        {u"CAMURÇA"_s, {u"P01|A"_s}},
        {u"çamúrca azul"_s, {u"P01|A"_s}},
        {u"BRANCO"_s, {u"P01|C"_s}},
        {u"p0"_s, {u"P01|A"_s, u"P01|B"_s, u"P01|C"_s, u"P03|A"_s}},
        {u"camurça preta"_s, {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto.toStdString());
        texto->setText(k.texto);
        EXPECT_EQ(Variantes(), k.variantes);
    }
    // The last case left the table empty, and Celula finds only displayed rows.
    texto->clear();
    // The default rule asks for a photo, a detail and 25 frames: callouts and videos are not
    // required, so none of them is no cross.
    const struct {
        const char *ref, *pad;
        int coluna;
        const char* marca;
    } marcas[] = {
        {"P01", "A", TPaginaCobertura::colFoto, "falta"},
        {"P01", "A", TPaginaCobertura::colGiro360, "tem"},
        {"P01", "A", TPaginaCobertura::colInformativos, "não exigido"},
        {"P01", "A", TPaginaCobertura::colVideos, "não exigido"},
        {"P01", "B", TPaginaCobertura::colDetalhes, "tem"},
        {"P03", "A", TPaginaCobertura::colGiro360, "falta"},
        {"P03", "A", TPaginaCobertura::colVideos, "não exigido"},
    };
    for (const auto& k : marcas) {
        SCOPED_TRACE(std::string(k.ref) + "/" + k.pad + " " + std::to_string(k.coluna));
        const QModelIndex i = Celula(QString::fromUtf8(k.ref), QString::fromUtf8(k.pad), k.coluna);
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(i.data(TPaginaCobertura::RoleMarca).toString(), QString::fromUtf8(k.marca));
        // The tooltip and the gray text set a kind that is not asked for apart from one that is
        // missing; both may have a count of 0.
        if (std::string(k.marca) == "não exigido") {
            EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), u"Não exigido pela regra de completa"_s);
            EXPECT_EQ(i.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        }
    }
    // Required once the rule asks for them: missing.
    AoAbrir<QDialog>([](QDialog* d) {
        Teste::Controle<QSpinBox>(d, "spnRegraVideos")->setValue(1);
        d->accept();
    });
    C<QPushButton>("btCoberturaRegra")->click();
    // No "Atualizar" in between: accepting the rule must mark the cells anew. The cell is looked
    // up again since an index from before the change may no longer be valid.
    EXPECT_EQ(
        Celula(u"P01"_s, u"A"_s, TPaginaCobertura::colVideos).data(TPaginaCobertura::RoleMarca).toString(),
        u"falta"_s);
}

TEST_P(CoberturaPagina, ExportsProposeADatedNameInTheirLastFolderAndTheShotListRepeatsItsGroupHeader)
{
    // A-VERAO with 12 references more, so that it runs over the first page; P01/C hidden.
    for (int i = 20; i < 32; ++i) {
        // P20 to P31. Each needs a product and a variant in both databases: the ERP gives the
        // collection and the colour name, the catalog gives the variant to be covered.
        const QString ref = u"P%1"_s.arg(i);
        Executar("DB", "INSERT INTO PRODUTO (COD_PR, DESC_PR, COLECAO_PR) VALUES (:P0, :P1, 'C1')",
                 {ref, u"Produto %1"_s.arg(ref)});
        Executar("DB_ZIVOVERO", "INSERT INTO PRODUTO (COD_PR) VALUES (:P0)", {ref});
        Executar("DB_ZIVOVERO",
                 "INSERT INTO PADRONIZ_PRODUTO (COD_PP, PRODUTO_PP, PADRONIZ_PP) VALUES "
                 "(GEN_ID(PADRONIZACAO, 1), :P0, 'A')",
                 {ref});
        Executar("DB",
                 "INSERT INTO PADRONIZ_PRODUTO (PROD_PP, PADRONIZ_PP, DESC_PP) VALUES (:P0, 'A', 'Preto')",
                 {ref});
    }
    // Hides P01/C from the catalog. It stays in the table and the exports, where it is marked, so
    // A-VERAO has 3 + 12 = 15 variants.
    Executar("DB_ZIVOVERO", "UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = 'N' WHERE PRODUTO_PP = 'P01' "
                            "AND PADRONIZ_PP = 'C'");
    C<QPushButton>("btCoberturaAtualizar")->click();

    const QString hoje = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QString pasta = tmp.filePath(u"exportados"_s);
    ASSERT_TRUE(QDir().mkpath(pasta));
    // A name other than the proposed one, so that the proposal and the file really written can be
    // told apart.
    const QString csv = QDir(pasta).filePath(u"cobertura.csv"_s);
    Arquivos::EscolherProximo(csv);
    Teste::Controle<QAction>(janela.get(), "mnuCoberturaCsv")->trigger();
    EXPECT_TRUE(Arquivos::UltimaSugestao().endsWith(u"cobertura-%1.csv"_s.arg(hoje)))
        << Arquivos::UltimaSugestao().toStdString();
    EXPECT_EQ(Arquivos::UltimaPasta(TTipoArquivo::Cobertura), QDir::cleanPath(pasta));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = f.readAll().split('\n');
    // The header and 16 variants (15 of A-VERAO and P03/A) each end in a line feed; splitting
    // there leaves one empty piece at the end, 18 in all. The carriage return stays on each line.
    ASSERT_EQ(linhas.size(), 18);  // the header, 16 variants, nothing after the last line end
    EXPECT_EQ(
        linhas[0],
        "\xEF\xBB\xBFreferencia;padronizacao;cor;foto;detalhes;informativos;giro360;videos;completo;colecao;"
        "oculta\r");
    // The last field is S for the hidden variant. Index 3 is P01/C, after the header, A and B.
    EXPECT_EQ(linhas[3], "P01;C;\"Branco \"\"neve\"\"\";0;0;0;25;0;N;A-VERAO;S\r");
    EXPECT_EQ(linhas[4], "P03;A;;0;0;0;0;0;N;C-PRIMAVERA;N\r");
    // P20 of A-VERAO comes after P03 of C-PRIMAVERA: the CSV runs by reference, not group by group
    // as the table does.
    EXPECT_EQ(linhas[5], "P20;A;Preto;0;0;0;0;0;N;A-VERAO;N\r");

    // The PDF's dialog proposes today's name in the folder the CSV went to.
    const QString pdf = QDir(pasta).filePath(u"lista.pdf"_s);
    Arquivos::EscolherProximo(pdf);
    Teste::Controle<QAction>(janela.get(), "mnuCoberturaPdf")->trigger();
    // Today's date with the PDF's own extension, in the folder chosen for the CSV: both exports
    // share the remembered folder.
    EXPECT_EQ(Arquivos::UltimaSugestao(),
              QDir(QDir::cleanPath(pasta)).filePath(u"cobertura-%1.pdf"_s.arg(hoje)));
    // Reads a single page, by giving the same number as first and last. EXPECT is used because
    // ASSERT cannot return from a function that has a result.
    const auto textoDaPagina = [&](int n) {
        QProcess texto;
        texto.start(u"pdftotext"_s,
                    {u"-layout"_s, u"-f"_s, QString::number(n), u"-l"_s, QString::number(n), pdf, u"-"_s});
        EXPECT_TRUE(texto.waitForFinished(30000));
        return QString::fromUtf8(texto.readAllStandardOutput()).simplified();
    };
    const QString um = textoDaPagina(1), dois = textoDaPagina(2);
    // The count is that of the whole group, not of the part that fits on this page.
    EXPECT_TRUE(um.contains(u"A-VERAO 15 padronizações"_s)) << um.toStdString();
    EXPECT_TRUE(um.contains(u"C Branco \"neve\" [oculta no catálogo]: falta foto, detalhes (0 de 1)"_s))
        << um.toStdString();
    EXPECT_FALSE(um.contains(u"continuação"_s));
    // The group goes on at the top of page 2 under its header again.
    EXPECT_TRUE(dois.startsWith(u"A-VERAO (continuação) 15 padronizações, 1 completa"_s))
        << dois.toStdString();
    // The mark belongs to P01/C, which was printed on page 1; the variants carried over are not
    // hidden.
    EXPECT_FALSE(dois.contains(u"oculta no catálogo"_s));
    // Where the second group starts depends on how much fits on a page, so the pages are searched
    // together.
    EXPECT_TRUE((um + dois + textoDaPagina(3)).contains(u"C-PRIMAVERA"_s));
}

TEST_P(CoberturaPagina, RuleSetInTheWindowIsKeptNextToTheProgram)
{
    // Complete with a 360 of 25 frames only: every variant of P01 now, not P03's.
    AoAbrir<QDialog>([](QDialog* d) {
        // With no photo and no detail asked for, 25 frames are enough. A, B and C share the same
        // 360, so all three become complete.
        Teste::Controle<QSpinBox>(d, "spnRegraFoto")->setValue(0);
        Teste::Controle<QSpinBox>(d, "spnRegraDetalhes")->setValue(0);
        d->accept();
    });
    C<QPushButton>("btCoberturaRegra")->click();
    EXPECT_EQ(Tabela().first().toStdString(), "A-VERAO: 3 de 3 completas (100%)");
    // Read back from the installation's folder, which shows that the rule was stored and not just
    // applied to the window. The fourth value is the 360's 25 frames; photo and detail are now 0.
    EXPECT_EQ(Cobertura::LerRegra(instalacao->Dir()), (Cobertura::TRegra{{0, 0, 0, 25, 0}}));
    // Cancelled: nothing changes.
    AoAbrir<QDialog>([](QDialog* d) {
        // A value unlike the stored 25, so that a cancelled dialog that saved anyway would show in
        // the check below.
        Teste::Controle<QSpinBox>(d, "spnRegraGiro360")->setValue(3);
        d->reject();
    });
    C<QPushButton>("btCoberturaRegra")->click();
    EXPECT_EQ(Cobertura::LerRegra(instalacao->Dir()), (Cobertura::TRegra{{0, 0, 0, 25, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Tamanhos, CoberturaPagina, ::testing::Values(QSize(1600, 1000), QSize(1024, 768)),
                         [](const ::testing::TestParamInfo<QSize>& i) {
                             // Names each run by its size, such as 1024x768, so a failure tells at
                             // once which window it came from. googletest accepts only letters,
                             // digits and underscores here, and "x" fits that.
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });
}  // namespace
