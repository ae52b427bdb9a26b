/*
 * Takes a list of files through two runs of the same routine, first a check that stores nothing
 * and then the import, and shows each file's outcome in a filterable table with the stored and the
 * new picture beside it. The check starts by itself once the window is shown, and the import needs
 * a completed check. Both runs work on the window's own thread and pump events from their
 * callbacks, which is how a cancel gets noticed. Pictures that still need a crop go through the
 * editor one by one after a completed import. Table row i is always entry i of FArquivos: rows are
 * hidden by the filter, never sorted or removed.
 */
#include "uFrmImportarPasta.h"

#include "uCatalogo.h"
#include "uDmGLobal.h"
#include "uImageEditor.h"
#include "uImagens.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uResources.h"
#include "uServicos.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using ImportarPasta::TArquivo;
using ImportarPasta::TResultado;

namespace {
// Outcomes in the order the filter lists them, with their plural captions.
const struct {
    // Also the item data of the filter entry, compared as an int with each file's outcome.
    TResultado Resultado;
    const char16_t* Texto;
} Filtros[] = {
    {TResultado::Colocada, u"Colocadas"},
    {TResultado::Ajustada, u"Colocadas após ajuste"},
    {TResultado::PrecisaCorte, u"Precisam de corte"},
    {TResultado::NaoPrincipal, u"Não são a foto principal"},
    {TResultado::ReferenciaDesconhecida, u"Referência desconhecida"},
    {TResultado::PadronizacaoDesconhecida, u"Padronização desconhecida"},
    {TResultado::NaoImagem, u"Não são imagens"},
    {TResultado::Conflito, u"Em conflito"},
    {TResultado::Ignorada, u"Ignorados"},
    {TResultado::SemPermissao, u"Sem permissão de leitura"},
    {TResultado::Falhou, u"Com erro ao gravar"},
    {TResultado::NaoImportada, u"Não importadas"},
};

// Groups the outcomes by what they ask of the user: green for placed, amber for a crop still to be
// made, red for files that are no picture, clash or failed to store. The others are grey, and so
// is an outcome added later without a case here.
QColor CorDe(TResultado r)
{
    switch (r) {
    case TResultado::Colocada:
    case TResultado::Ajustada:
        return QColor(0xFF1B7A3A);
    case TResultado::PrecisaCorte:
        return QColor(0xFF9A6A00);
    case TResultado::NaoImagem:
    case TResultado::Conflito:
    case TResultado::Falhou:
        return QColor(0xFFB3261E);
    default:
        return QColor(0xFF5F6368);
    }
}

// Remembers whether the editor was left with Esc (skip) rather than closed (end of the queue).
class TVigiaEsc : public QObject {
public:
    using QObject::QObject;
    // Stays true once set, so each editor needs its own watcher.
    bool Esc = false;

protected:
    // Only notes the key and passes the event on, so the editor still reacts to Esc as it would
    // without the filter.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            Esc = true;
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

// Only builds the window. No file is touched until showEvent queues Analisar.
TfrmImportarPasta::TfrmImportarPasta(TdmGlobal* Global, TdmExterno* Externo, const QString& Origem,
                                     const QStringList& Caminhos, QWidget* parent)
    : TDialogoAndamento(parent), FGlobal(Global), FExterno(Externo), FCaminhos(Caminhos)
{
    setObjectName(u"frmImportarPasta"_s);
    setWindowTitle(u"Importar pasta"_s);
    resize(980, 640);
    // Has to come before the title text is set, since it creates lblPasta.
    CriarComponentes();
    lblPasta->setText(u"%1 — %2 arquivo(s)"_s.arg(QDir::toNativeSeparators(Origem)).arg(Caminhos.size()));
}

void TfrmImportarPasta::CriarComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(14, 12, 14, 12);
    raiz->setSpacing(10);

    lblPasta = new QLabel(this);
    lblPasta->setObjectName(u"lblPasta"_s);
    QFont f = lblPasta->font();
    f.setPixelSize(16);
    f.setBold(true);
    lblPasta->setFont(f);
    lblPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPasta->setWordWrap(true);
    // A path has few places to wrap. Without this the label's own minimum width would keep the
    // window from being narrowed.
    lblPasta->setMinimumWidth(1);
    raiz->addWidget(lblPasta);

    auto* linhaFiltro = new QHBoxLayout;
    auto* lblFiltro = new QLabel(u"Mostrar:"_s, this);
    cbFiltro = new QComboBox(this);
    cbFiltro->setObjectName(u"cbFiltro"_s);
    cbFiltro->setMinimumWidth(280);
    linhaFiltro->addWidget(lblFiltro);
    linhaFiltro->addWidget(cbFiltro);
    linhaFiltro->addStretch(1);
    raiz->addLayout(linhaFiltro);
    // Fires on clear and addItem too, which is why AtualizarFiltro blocks the signals while it
    // refills the list.
    connect(cbFiltro, &QComboBox::currentIndexChanged, this, [this] { AplicarFiltro(); });

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(12);
    grdArquivos = new QTableWidget(0, 3, this);
    grdArquivos->setObjectName(u"grdArquivos"_s);
    grdArquivos->setHorizontalHeaderLabels({u"Arquivo"_s, u"Padronização"_s, u"Resultado"_s});
    grdArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    // MostrarSelecionado takes the row of the first selected item as the selection, which holds
    // only while a single row can be selected.
    grdArquivos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdArquivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdArquivos->verticalHeader()->hide();
    grdArquivos->verticalHeader()->setDefaultSectionSize(24);
    grdArquivos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    grdArquivos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    grdArquivos->horizontalHeader()->setStretchLastSection(true);
    grdArquivos->setColumnWidth(0, 210);
    grdArquivos->setColumnWidth(1, 200);
    grdArquivos->setAlternatingRowColors(true);
    grdArquivos->setWordWrap(false);
    connect(grdArquivos, &QTableWidget::itemSelectionChanged, this, [this] { MostrarSelecionado(); });
    corpo->addWidget(grdArquivos, 1);

    auto* lado = new QVBoxLayout;
    lado->setSpacing(4);
    // Builds one captioned preview and hands both widgets back through the pointer references, so
    // the members are set here.
    auto quadro = [&](QLabel*& rotulo, TKvImage*& img, const QString& nome, const QString& texto) {
        rotulo = new QLabel(texto, this);
        rotulo->setObjectName(u"lbl"_s + nome);
        img = new TKvImage(this);
        img->setObjectName(u"img"_s + nome);
        img->setFixedSize(256, 192);
        img->setStyleSheet(u"background: #F2F2F2; border: 1px solid #C8C8C8;"_s);
        // A custom widget does not necessarily paint a style sheet's background and border; this
        // attribute asks for it.
        img->setAttribute(Qt::WA_StyledBackground);
        lado->addWidget(rotulo);
        lado->addWidget(img);
        lado->addSpacing(8);
    };
    quadro(lblAtual, imgAtual, u"Atual"_s, u"Foto atual"_s);
    quadro(lblNova, imgNova, u"Nova"_s, u"Nova foto"_s);
    lblDetalhe = new QLabel(this);
    lblDetalhe->setObjectName(u"lblDetalhe"_s);
    lblDetalhe->setWordWrap(true);
    lblDetalhe->setFixedWidth(256);
    lblDetalhe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lado->addWidget(lblDetalhe);
    lado->addStretch(1);
    corpo->addLayout(lado);
    raiz->addLayout(corpo, 1);

    auto* rodape = new QHBoxLayout;
    rodape->setSpacing(8);
    auto* progresso = new QVBoxLayout;
    progresso->setSpacing(2);
    prgImportar = new QProgressBar(this);
    prgImportar->setObjectName(u"prgImportar"_s);
    // A range of 0 to 0 would show Qt's moving busy bar; 0 to 1 keeps it empty until the first
    // progress call sets the real total.
    prgImportar->setRange(0, 1);
    prgImportar->setValue(0);
    prgImportar->setTextVisible(true);
    prgImportar->setFormat(u"%v de %m"_s);
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(u"lblProgresso"_s);
    lblProgresso->setWordWrap(true);
    lblProgresso->setMinimumWidth(1);
    progresso->addWidget(prgImportar);
    progresso->addWidget(lblProgresso);
    rodape->addLayout(progresso, 1);
    btImportar = BotaoRodape(rodape, u"btImportar"_s, u"Importar"_s, u"ok"_s);
    btCancelar = BotaoRodape(rodape, u"btCancelar"_s, u"Cancelar"_s, u"cancelar"_s);
    // Exceptions must not travel through Qt's event loop, so they end here as a message. Importar
    // has already cleared FEmAndamento when it rethrows.
    connect(btImportar, &TKvButton::OnClick, this, [this] {
        try {
            Importar();
        } catch (const std::exception& e) {
            Mensagens::Erro(QString::fromUtf8(e.what()), this);
        }
    });
    connect(btCancelar, &TKvButton::OnClick, this, [this] { Cancelar(); });
    raiz->addLayout(rodape);
}

// Queues the check instead of running it here, so the show event finishes first and the window is
// not held back by the reading. The same reason as for the button applies to the catch: the queued
// call runs straight from the event loop.
void TfrmImportarPasta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!FAnalisado)
        QMetaObject::invokeMethod(
            this,
            [this] {
                try {
                    Analisar();
                } catch (const std::exception& erro) {
                    Mensagens::Erro(QString::fromUtf8(erro.what()), this);
                }
            },
            Qt::QueuedConnection);
}

// Lists the files, then runs Executar with Gravar off to learn what would happen to each one.
// Importar is enabled only when that run was complete and left something to do; an interrupted
// check closes the window.
void TfrmImportarPasta::Analisar()
{
    if (FAnalisado)
        return;
    // Set before the work, because the events pumped below could lead back here, and two shows in
    // a row can queue two calls. The second one returns at once.
    FAnalisado = true;
    btImportar->setEnabled(false);
    lblProgresso->setText(u"Verificando os arquivos..."_s);
    FArquivos = ImportarPasta::Relacionar(*FGlobal, *FExterno, FCaminhos);
    PreencherTabela();
    ImportarPasta::TOpcoes o;
    o.Gravar = false;
    FEmAndamento = true;
    FCancelar = false;
    // Called during the run with the file just handled. Returning false asks for the stop, and
    // processEvents is what lets a click on Cancelar arrive before FCancelar is read.
    o.Progresso = [this](int feitos, int total, const TArquivo& a) {
        prgImportar->setRange(0, total);
        prgImportar->setValue(feitos);
        lblProgresso->setText(u"Verificando %1 de %2..."_s.arg(feitos).arg(total));
        AtualizarLinha(IndiceDe(a));
        QApplication::processEvents();
        return !FCancelar;
    };
    // Keeps the window responding during waits. It returns nothing, so a cancel made here takes
    // effect at the next Progresso call.
    o.Aguardando = [] { QApplication::processEvents(); };
    const bool completo = ImportarPasta::Executar(*FGlobal, FArquivos, o);
    FEmAndamento = false;
    // Redraws every row, so none depends on having been reported through Progresso.
    for (int i = 0; i < FArquivos.size(); ++i)
        AtualizarLinha(i);
    AtualizarFiltro();
    // Files that need a crop count as well, since FilaDeCorte can still place them: a folder with
    // no placeable file and 3 to crop leaves the button enabled.
    const auto colocaveis = std::count_if(FArquivos.begin(), FArquivos.end(), [](const TArquivo& a) {
        return ImportarPasta::Colocavel(a.Resultado) || a.Resultado == TResultado::PrecisaCorte;
    });
    btImportar->setEnabled(completo && colocaveis > 0);
    lblProgresso->setText(completo ? ImportarPasta::Resumo(FArquivos, false)
                                   : u"Verificação interrompida: nada foi importado."_s);
    if (!completo) {
        // The qualified call goes straight to QDialog's own reject, past any override.
        QDialog::reject();
        return;
    }
    // The window opens on its first listed file, both pictures shown.
    if (FLinhaMostrada < 0)
        for (int i = 0; i < grdArquivos->rowCount(); ++i)
            if (!grdArquivos->isRowHidden(i)) {
                // Reached only if no row was picked while the check ran. Selecting it fires
                // itemSelectionChanged, and MostrarSelecionado fills the previews.
                grdArquivos->selectRow(i);
                break;
            }
}

void TfrmImportarPasta::PreencherTabela()
{
    grdArquivos->setRowCount(int(FArquivos.size()));
    for (int i = 0; i < FArquivos.size(); ++i) {
        // The three cells must exist before AtualizarLinha, which uses item() without testing for
        // null.
        for (int c = 0; c < 3; ++c)
            grdArquivos->setItem(i, c, new QTableWidgetItem);
        AtualizarLinha(i);
    }
    AtualizarFiltro();
}

// Finds the file by address, not by content, so it works only for a reference into FArquivos
// itself. A copy is not found and gives the list's size, for example 40 for 40 files, which
// AtualizarLinha ignores.
int TfrmImportarPasta::IndiceDe(const TArquivo& a) const
{
    const auto i =
        std::distance(FArquivos.cbegin(), std::find_if(FArquivos.cbegin(), FArquivos.cend(),
                                                       [&](const TArquivo& o) { return &o == &a; }));
    return int(i);
}

// What happened in the crop queue, kept in FFinal by row, takes precedence over the text of the
// file's own outcome.
QString TfrmImportarPasta::TextoDe(int i) const
{
    switch (FFinal.value(i, TFinal::Nenhum)) {
    case TFinal::Cortada:
        return u"cortada no editor e colocada"_s;
    case TFinal::Pulada:
        return u"precisa de corte: pulada"_s;
    case TFinal::Nenhum:
        break;
    }
    return ImportarPasta::Texto(FArquivos[i]);
}

void TfrmImportarPasta::AtualizarLinha(int i)
{
    // Also absorbs the index IndiceDe gives for a file it did not find.
    if (i < 0 || i >= FArquivos.size() || i >= grdArquivos->rowCount())
        return;
    const TArquivo& a = FArquivos[i];
    grdArquivos->item(i, 0)->setText(a.Nome);
    grdArquivos->item(i, 1)->setText(ImportarPasta::Destino(a));
    QTableWidgetItem* r = grdArquivos->item(i, 2);
    r->setText(TextoDe(i));
    r->setToolTip(TextoDe(i));
    // FilaDeCorte records a finished crop in FFinal and does not set Resultado itself, so the
    // green has to be chosen here.
    r->setForeground(FFinal.value(i) == TFinal::Cortada ? CorDe(TResultado::Colocada) : CorDe(a.Resultado));
}

// Rebuilds the filter with current counts, leaving out outcomes no file has, and keeps the user's
// choice by its data, since the captions change with the counts. If the chosen outcome has no
// files left, the filter falls back to all files.
void TfrmImportarPasta::AtualizarFiltro()
{
    const QVariant atual = cbFiltro->currentData();
    // Without this, clear and each addItem could run AplicarFiltro on a half-filled list and move
    // the selection.
    QSignalBlocker b(cbFiltro);
    cbFiltro->clear();
    // The -1 means no filter: AplicarFiltro hides rows only for values from 0 up.
    cbFiltro->addItem(u"Todos os arquivos (%1)"_s.arg(FArquivos.size()), -1);
    for (const auto& f : Filtros) {
        const auto n = std::count_if(FArquivos.begin(), FArquivos.end(),
                                     [&](const TArquivo& a) { return a.Resultado == f.Resultado; });
        if (n)
            cbFiltro->addItem(u"%1 (%2)"_s.arg(QString::fromUtf16(f.Texto)).arg(n), int(f.Resultado));
    }
    const int i = cbFiltro->findData(atual);
    cbFiltro->setCurrentIndex(i < 0 ? 0 : i);
    AplicarFiltro();
}

void TfrmImportarPasta::AplicarFiltro()
{
    const int filtro = cbFiltro->currentData().isValid() ? cbFiltro->currentData().toInt() : -1;
    for (int i = 0; i < FArquivos.size() && i < grdArquivos->rowCount(); ++i)
        grdArquivos->setRowHidden(i, filtro >= 0 && int(FArquivos[i].Resultado) != filtro);
    // The preview shows a listed file: a selection the filter hid moves to the first row shown.
    // (The table leaves hidden rows out of its selected items: the row shown is remembered.)
    const int atual = FLinhaMostrada;
    if (atual < 0 || !grdArquivos->isRowHidden(atual))
        return;
    // May stay -1: outcomes change during an import while the filter's counts are refreshed only
    // at its end, so an entry chosen meanwhile can match no row. The preview is then emptied.
    int primeira = -1;
    for (int i = 0; i < grdArquivos->rowCount() && primeira < 0; ++i)
        if (!grdArquivos->isRowHidden(i))
            primeira = i;
    if (primeira >= 0) {
        grdArquivos->selectRow(primeira);
    } else {
        grdArquivos->clearSelection();
        grdArquivos->setCurrentItem(nullptr);
    }
    // Called directly so the preview and FLinhaMostrada are brought up to date without relying on
    // the selection signal.
    MostrarSelecionado();
}

// Names of the rows the filter leaves shown, in table order.
QStringList TfrmImportarPasta::Visiveis() const
{
    QStringList r;
    for (int i = 0; i < grdArquivos->rowCount(); ++i)
        if (!grdArquivos->isRowHidden(i))
            r << FArquivos.value(i).Nome;
    return r;
}

// Fills both previews from the selected row, or with the placeholder when there is none. The
// stored thumbnail is looked up on each call, so calling this after an import shows the new photo.
void TfrmImportarPasta::MostrarSelecionado()
{
    const QList<QTableWidgetItem*> sel = grdArquivos->selectedItems();
    const int i = sel.isEmpty() ? -1 : sel.first()->row();
    // Recorded before the early return, so an empty selection is remembered as -1 and
    // AplicarFiltro leaves it alone.
    FLinhaMostrada = i;
    static const QImage vazio = Imagens::GerarThumb(LoadBitmapFromResource(u"semimagem"_s));
    if (i < 0 || i >= FArquivos.size()) {
        imgAtual->setBitmap(vazio);
        imgNova->setBitmap(vazio);
        lblDetalhe->clear();
        return;
    }
    const TArquivo& a = FArquivos[i];
    // The variant's thumbnail as stored now.
    QImage atual;
    // Files not matched to a variant skip the lookup and show the placeholder. The stored code is
    // trimmed because the comparison is exact.
    if (!a.Padronizacao.isEmpty()) {
        for (const Catalogo::TPadronizacaoFoto& p : Catalogo::PadronizacoesDoProduto(*FGlobal, a.Referencia))
            if (p.Padronizacao.trimmed() == a.Padronizacao && p.Thumb)
                atual = Imagens::Decodificar(*p.Thumb);
    }
    imgAtual->setBitmap(atual.isNull() ? vazio : atual);
    QImage nova;
    // Only files: a FIFO with a picture's name would hold the window, a link leaving the folder
    // is not followed.
    if (ImportarPasta::TipoImagem(a.Nome) && a.Resultado != TResultado::Ignorada &&
        a.Resultado != TResultado::SemPermissao) {
        // An unreadable picture is an ordinary case here and shows the placeholder; other
        // exceptions pass through.
        try {
            nova = Imagens::GerarThumb(LerImagem(a.Caminho));
        } catch (const EImagemInvalida&) {
        }
    }
    imgNova->setBitmap(nova.isNull() ? vazio : nova);
    lblDetalhe->setText(a.Nome + u"\n"_s + TextoDe(i));
}

// Single exit for both ways a photo gets stored, the import run and the crop queue. The handler is
// optional.
void TfrmImportarPasta::Gravada(const TArquivo& a, const QByteArray& thumb)
{
    if (OnGravada)
        OnGravada(a, thumb);
}

// Runs the import, then the crop queue if the run was complete, and sums both up in FResumo. A
// cancelled run still gets its summary, since photos may have been placed before the stop.
void TfrmImportarPasta::Importar()
{
    if (FEmAndamento || FImportado || !FAnalisado)
        return;
    // Not cleared on cancel or failure, so each window imports at most once.
    FImportado = true;
    FEmAndamento = true;
    FCancelar = false;
    btImportar->setEnabled(false);
    ImportarPasta::TOpcoes o;
    o.Progresso = [this](int feitos, int total, const TArquivo& a) {
        prgImportar->setRange(0, total);
        prgImportar->setValue(feitos);
        lblProgresso->setText(u"Importando %1 de %2..."_s.arg(feitos).arg(total));
        AtualizarLinha(IndiceDe(a));
        QApplication::processEvents();
        return !FCancelar;
    };
    o.Gravada = [this](const TArquivo& a, const ImportarPasta::TCodificada& c) { Gravada(a, c.Thumb); };
    o.Aguardando = [] { QApplication::processEvents(); };
    bool completo = false;
    // Clears the busy flag before passing the exception on; otherwise the window would go on
    // counting as running.
    try {
        completo = ImportarPasta::Executar(*FGlobal, FArquivos, o);
    } catch (...) {
        FEmAndamento = false;
        throw;
    }
    FEmAndamento = false;
    for (int i = 0; i < FArquivos.size(); ++i)
        AtualizarLinha(i);
    if (completo)
        FilaDeCorte();

    auto contar = [&](auto pred) { return std::count_if(FArquivos.begin(), FArquivos.end(), pred); };
    const auto colocadas = contar([](const TArquivo& a) { return a.Resultado == TResultado::Colocada; });
    const auto ajustadas = contar([](const TArquivo& a) { return a.Resultado == TResultado::Ajustada; });
    const auto cortadas = std::count(FFinal.cbegin(), FFinal.cend(), TFinal::Cortada);
    // Cropped files are still counted as PrecisaCorte, so they are taken off: 5 needing a crop
    // with 3 cropped gives 2 skipped. After a cancelled run the queue never opened, and all 5
    // count as skipped.
    const auto puladas =
        contar([](const TArquivo& a) { return a.Resultado == TResultado::PrecisaCorte; }) - cortadas;
    const auto falhas = contar([](const TArquivo& a) { return a.Resultado == TResultado::Falhou; });
    const auto naoImportadas =
        contar([](const TArquivo& a) { return a.Resultado == TResultado::NaoImportada; });
    // "1 colocada", "2 colocadas": each count agrees with its word.
    const auto n = [](qsizetype quantos, const QString& palavra) {
        return u"%1 %2%3"_s.arg(quantos).arg(palavra, quantos == 1 ? QString() : u"s"_s);
    };
    // For example "Importação concluída: 12 colocadas, 1 colocada após ajuste, 2 cortadas no
    // editor, 0 puladas." These four counts appear even at zero; errors and files not imported are
    // added only when there are some.
    FResumo = (completo ? u"Importação concluída: "_s : u"Importação cancelada: "_s) +
              n(colocadas, u"colocada"_s) + u", "_s + n(ajustadas, u"colocada"_s) + u" após ajuste, "_s +
              n(cortadas, u"cortada"_s) + u" no editor, "_s + n(puladas, u"pulada"_s);
    if (falhas)
        FResumo += u", %1 com erro ao gravar"_s.arg(falhas);
    if (naoImportadas)
        FResumo += u", "_s + n(naoImportadas, u"não importada"_s);
    FResumo += u"."_s;
    AtualizarFiltro();
    // The variant's photo as stored now: the one just imported.
    MostrarSelecionado();
    lblProgresso->setText(FResumo);
    btCancelar->setText(u" Fechar"_s);
    Mensagens::Informacao(FResumo, this);
}

// Opens the editor for each picture that needs a crop and stores what comes back. Esc skips one
// picture; closing the editor ends the queue. With 5 pictures, Esc on the third opens the fourth,
// while closing it marks the third, fourth and fifth as skipped.
void TfrmImportarPasta::FilaDeCorte()
{
    // Collected beforehand, because outcomes change inside the loop and the "k de n" shown in the
    // editor needs a fixed total.
    QList<int> fila;
    for (int i = 0; i < FArquivos.size(); ++i)
        if (FArquivos[i].Resultado == TResultado::PrecisaCorte)
            fila << i;
    bool encerrar = false;
    for (int k = 0; k < fila.size(); ++k) {
        const int i = fila[k];
        // This reference is held while the editor runs its own event loop, so FArquivos must not
        // be refilled or resized meanwhile.
        TArquivo& a = FArquivos[i];
        if (encerrar) {
            FFinal[i] = TFinal::Pulada;
            AtualizarLinha(i);
            continue;
        }
        QImage imagem;
        try {
            imagem = LerImagem(a.Caminho);
        } catch (const EImagemInvalida& e) {
            // The file no longer reads as a picture. It gets a new outcome and no FFinal entry, so
            // it does not count as skipped, and the queue goes on.
            a.Resultado = TResultado::NaoImagem;
            a.Motivo = e.Mensagem();
            AtualizarLinha(i);
            continue;
        }
        TfrmImageEditor editor(this);
        editor.setTamanhoImagem(TamanhoImagem);
        editor.LoadBitmap(imagem);
        // Drops this function's hold on the full-size picture before the editor opens.
        imagem = QImage();
        editor.setFileName(a.Caminho);
        editor.setFila(u"%1 de %2 — %3"_s.arg(k + 1).arg(fila.size()).arg(a.Nome));
        // Created anew for each picture, so an Esc from the previous one does not count.
        TVigiaEsc vigia;
        editor.installEventFilter(&vigia);
        grdArquivos->selectRow(i);
        editor.exec();
        // Only a confirmed picture of exactly TamanhoImagem is stored; anything else counts as
        // skipped.
        if (!editor.Cancel() && editor.Picture().size() == TamanhoImagem) {
            try {
                const ImportarPasta::TCodificada c = ImportarPasta::Codificar(editor.Picture());
                ImportarPasta::Gravar(*FGlobal, a, c);
                // Set only after Gravar has returned, so a failed write is not shown as cropped.
                FFinal[i] = TFinal::Cortada;
                Gravada(a, c.Thumb);
            } catch (const std::exception& e) {
                // A failed write marks this file alone; the next picture still opens.
                a.Resultado = TResultado::Falhou;
                a.Motivo = QString::fromUtf8(e.what());
            }
        } else {
            FFinal[i] = TFinal::Pulada;
            encerrar = !vigia.Esc;  // closed, not skipped: the queue ends here
        }
        AtualizarLinha(i);
    }
}
