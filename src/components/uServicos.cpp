/*
 * Puts message boxes, file dialogs and the clipboard behind static functions that can run without
 * a user. Each of the three areas has its own state with a test flag: when it is set, messages are
 * recorded, answers and paths come from queues filled beforehand, and a stored image replaces the
 * clipboard. File dialogs also remember the last folder for each kind of file in an INI file, read
 * when a dialog is built and written after a choice. ServicosDeTeste switches the three areas to
 * test mode for as long as it lives.
 */
#include "uServicos.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QQueue>
#include <memory>

namespace {
// Answers are used up in the order they were queued, while the list of shown messages grows until
// it is cleared or the mode changes.
struct EstadoMensagens {
    bool teste = false;
    QQueue<bool> respostas;
    QList<Mensagens::Mostrada> mostradas;
};
EstadoMensagens& Msg()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised. Nothing locks it.
    static EstadoMensagens e;
    return e;
}

// Each queued path answers one dialog. The last filter and suggestion are recorded outside test
// mode as well.
struct EstadoArquivos {
    bool teste = false;
    QQueue<QString> caminhos;
    QString ultimoFiltro;
    QString ultimaSugestao;
};
EstadoArquivos& Arq()
{
    static EstadoArquivos e;
    return e;
}

struct EstadoClipboard {
    bool teste = false;
    QImage imagem;
};
EstadoClipboard& Clip()
{
    static EstadoClipboard e;
    return e;
}

// Returns true when test mode has taken the message, which tells the caller not to open a box.
bool Registrar(Mensagens::Tipo tipo, const QString& texto)
{
    if (!Msg().teste)
        return false;
    Msg().mostradas.append({tipo, texto});
    return true;
}

QString TituloJanela()
{
    // Qt falls back on the application name when no display name is set, so the constant serves
    // only when both are empty.
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("Galvora") : t;
}
}  // namespace

void Mensagens::Informacao(const QString& texto, QWidget* pai)
{
    if (!Registrar(Tipo::Informacao, texto))
        QMessageBox::information(pai, TituloJanela(), texto, QMessageBox::Ok);
}

void Mensagens::Aviso(const QString& texto, QWidget* pai)
{
    if (!Registrar(Tipo::Aviso, texto))
        QMessageBox::warning(pai, TituloJanela(), texto, QMessageBox::Ok);
}

void Mensagens::Erro(const QString& texto, QWidget* pai)
{
    if (!Registrar(Tipo::Erro, texto))
        QMessageBox::critical(pai, TituloJanela(), texto, QMessageBox::Ok);
}

bool Mensagens::Pergunta(const QString& texto, QWidget* pai)
{
    // With no answer queued a question counts as No. After a single ResponderProxima(true), the
    // first question returns true and the second false.
    if (Registrar(Tipo::Pergunta, texto))
        return Msg().respostas.isEmpty() ? false : Msg().respostas.dequeue();
    // Built by hand rather than with QMessageBox::question so that the buttons can carry
    // Portuguese captions.
    QMessageBox caixa(QMessageBox::Question, TituloJanela(), texto, QMessageBox::Yes | QMessageBox::No, pai);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Enter then picks No, and closing the box or pressing Escape also gives No, so nothing is
    // confirmed by accident.
    caixa.setDefaultButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

void Mensagens::AvisoSim(const QString& texto, QWidget* pai)
{
    if (Registrar(Tipo::AvisoSim, texto))
        return;
    QMessageBox caixa(QMessageBox::Warning, TituloJanela(), texto, QMessageBox::Yes, pai);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    caixa.exec();
}

// Starts from an empty state, so answers must be queued after this call; those queued before are
// dropped.
void Mensagens::AtivarTeste()
{
    Msg() = EstadoMensagens{};
    Msg().teste = true;
}
// Drops the recorded messages too, so read them first.
void Mensagens::DesativarTeste() { Msg() = EstadoMensagens{}; }
void Mensagens::ResponderProxima(bool sim) { Msg().respostas.enqueue(sim); }
// Refers to the live list, which later messages and LimparMostradas change; take a copy to keep
// it.
const QList<Mensagens::Mostrada>& Mensagens::Mostradas() { return Msg().mostradas; }
QString Mensagens::UltimaMensagem()
{
    return Msg().mostradas.isEmpty() ? QString() : Msg().mostradas.last().texto;
}
void Mensagens::LimparMostradas() { Msg().mostradas.clear(); }

// Turns "Fotos (todas)|*.png;*.jpg|Tudo|*.*" into "Fotos (todas) (*.png *.jpg)" and "Tudo (*.*)".
// A last caption without patterns is dropped, and an empty filter gives an empty list.
QStringList Arquivos::FiltrosQt(const QString& filtro)
{
    // Qt takes the patterns from the last parenthesis of each entry and, with the dialog's
    // HideNameFilterDetails, shows what comes before it: the caption stays as written (its own
    // parenthesis included) and the patterns follow it for Qt alone.
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList saida;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString padroes = partes[i + 1];
        padroes.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both values go in through one arg call, so a "%2" inside a caption is not taken for a
        // placeholder.
        saida << QStringLiteral("%1 (%2)").arg(partes[i], padroes.simplified());
    }
    return saida;
}

namespace {
// These strings are the keys written to the INI file, so changing one loses the folder remembered
// under it. Nenhum gives an empty key, which the callers take as "do not remember".
QString ChavePasta(TTipoArquivo tipo)
{
    switch (tipo) {
    case TTipoArquivo::Fotos:
        return QStringLiteral("Fotos");
    case TTipoArquivo::Detalhes:
        return QStringLiteral("Detalhes");
    case TTipoArquivo::Quadros360:
        return QStringLiteral("Quadros360");
    case TTipoArquivo::Videos:
        return QStringLiteral("Videos");
    case TTipoArquivo::Marketing:
        return QStringLiteral("Marketing");
    case TTipoArquivo::PastaFotos:
        return QStringLiteral("PastaFotos");
    case TTipoArquivo::Cobertura:
        return QStringLiteral("Cobertura");
    case TTipoArquivo::Nenhum:
        break;
    }
    return QString();
}

// Read each time: the user's configuration folder is where the environment says at that moment.
QString ArquivoPastas()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("Galvora/pastas.ini"));
}

// The folder a chosen path stands for: a folder itself, or the folder of a file.
QString PastaDe(const QString& caminho, bool ehPasta)
{
    const QFileInfo fi(caminho);
    return ehPasta ? fi.absoluteFilePath() : fi.absolutePath();
}

// A cancelled dialog arrives here as an empty path and leaves the remembered folder as it was.
// Paths chosen in test mode are remembered like real ones.
void Lembrar(TTipoArquivo tipo, const QString& caminho, bool ehPasta)
{
    if (tipo != TTipoArquivo::Nenhum && !caminho.isEmpty())
        Arquivos::setUltimaPasta(tipo, PastaDe(caminho, ehPasta));
}
}  // namespace

QString Arquivos::UltimaPasta(TTipoArquivo tipo)
{
    const QString chave = ChavePasta(tipo);
    if (chave.isEmpty())
        return QString();
    const QSettings s(ArquivoPastas(), QSettings::IniFormat);
    const QString pasta = s.value(QStringLiteral("Pastas/") + chave).toString();
    // A folder that has since been removed or is out of reach counts as none, so the dialog falls
    // back on its own starting place.
    return !pasta.isEmpty() && QFileInfo(pasta).isDir() ? pasta : QString();
}

void Arquivos::setUltimaPasta(TTipoArquivo tipo, const QString& pasta)
{
    const QString chave = ChavePasta(tipo);
    if (chave.isEmpty() || pasta.isEmpty())
        return;
    QSettings s(ArquivoPastas(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Pastas/") + chave, QDir::cleanPath(pasta));
    // Not being able to remember a folder is no reason to bother the user.
    s.sync();
}

// The caller must delete the returned dialog, even though a parent would do so in the end;
// otherwise each use leaves one behind until the parent goes.
QFileDialog* Arquivos::CriarDialogo(const QString& filtro, bool salvar, QWidget* pai, const QString& titulo,
                                    TTipoArquivo tipo)
{
    auto* d = new QFileDialog(
        pai, titulo.isEmpty() ? (salvar ? QStringLiteral("Salvar") : QStringLiteral("Abrir")) : titulo);
    d->setObjectName(QStringLiteral("dlgArquivo"));
    // The platform's own dialog may show the entry up to its first parenthesis only.
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setOption(QFileDialog::HideNameFilterDetails);
    d->setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type the name of a file that does not exist yet.
    d->setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilters(FiltrosQt(filtro));
    if (const QString pasta = UltimaPasta(tipo); !pasta.isEmpty())
        d->setDirectory(pasta);
    return d;
}

QFileDialog* Arquivos::CriarDialogoPasta(QWidget* pai, const QString& titulo, TTipoArquivo tipo)
{
    auto* d = new QFileDialog(pai, titulo.isEmpty() ? QStringLiteral("Escolher pasta") : titulo);
    d->setObjectName(QStringLiteral("dlgPasta"));
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setOption(QFileDialog::ShowDirsOnly);
    d->setFileMode(QFileDialog::Directory);
    if (const QString pasta = UltimaPasta(tipo); !pasta.isEmpty())
        d->setDirectory(pasta);
    return d;
}

namespace {
// Takes ownership of the dialog and deletes it on every way out. An empty string means the user
// cancelled.
QString escolher(QFileDialog* d)
{
    const std::unique_ptr<QFileDialog> dono(d);
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty())
        return QString();
    return d->selectedFiles().first();
}
}  // namespace

QString Arquivos::Abrir(const QString& filtro, QWidget* pai, const QString& titulo, TTipoArquivo tipo)
{
    Arq().ultimoFiltro = filtro;
    QString caminho;
    if (Arq().teste)
        caminho = Arq().caminhos.isEmpty() ? QString() : Arq().caminhos.dequeue();
    else
        caminho = escolher(CriarDialogo(filtro, false, pai, titulo, tipo));
    Lembrar(tipo, caminho, false);
    return caminho;
}

QStringList Arquivos::AbrirVarios(const QString& filtro, QWidget* pai, const QString& titulo,
                                  TTipoArquivo tipo)
{
    Arq().ultimoFiltro = filtro;
    QStringList caminhos;
    if (Arq().teste) {
        // One queued entry stands for the whole selection, with a line break between paths:
        // "a.png\nb.png" gives two files.
        if (!Arq().caminhos.isEmpty())
            caminhos = Arq().caminhos.dequeue().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    } else {
        const std::unique_ptr<QFileDialog> d(CriarDialogo(filtro, false, pai, titulo, tipo));
        // Replaces the single-file mode set by CriarDialogo. The dialog is run here because
        // escolher returns only the first path.
        d->setFileMode(QFileDialog::ExistingFiles);
        if (d->exec() == QDialog::Accepted)
            caminhos = d->selectedFiles();
    }
    // value(0) yields an empty string for an empty list, which Lembrar ignores. The first file's
    // folder stands for the whole selection.
    Lembrar(tipo, caminhos.value(0), false);
    return caminhos;
}

QString Arquivos::Salvar(const QString& filtro, const QString& ext, QWidget* pai, const QString& titulo,
                         TTipoArquivo tipo, const QString& sugerido)
{
    Arq().ultimoFiltro = filtro;
    const QString pasta = UltimaPasta(tipo);
    // With "/fotos" remembered and "capa.png" suggested this gives "/fotos/capa.png"; with no
    // remembered folder the bare name is kept. It is worked out before the mode is checked, so
    // tests can read it too.
    Arq().ultimaSugestao = sugerido.isEmpty() || pasta.isEmpty() ? sugerido : QDir(pasta).filePath(sugerido);
    QString caminho;
    if (Arq().teste) {
        caminho = Arq().caminhos.isEmpty() ? QString() : Arq().caminhos.dequeue();
    } else {
        QFileDialog* d = CriarDialogo(filtro, true, pai, titulo, tipo);
        if (!sugerido.isEmpty())
            d->selectFile(Arq().ultimaSugestao);
        caminho = escolher(d);
    }
    // The extension is passed without its dot and added only to a name that has none: "capa"
    // becomes "capa.png", while "capa.jpg" stays.
    if (!caminho.isEmpty() && !ext.isEmpty() && QFileInfo(caminho).suffix().isEmpty())
        caminho += QLatin1Char('.') + ext;
    Lembrar(tipo, caminho, false);
    return caminho;
}

QString Arquivos::Pasta(QWidget* pai, const QString& titulo, TTipoArquivo tipo)
{
    QString caminho;
    if (Arq().teste)
        caminho = Arq().caminhos.isEmpty() ? QString() : Arq().caminhos.dequeue();
    else
        caminho = escolher(CriarDialogoPasta(pai, titulo, tipo));
    // The chosen path is itself the folder to remember, hence true; with false its parent would be
    // stored.
    Lembrar(tipo, caminho, true);
    return caminho;
}

// Translates the texts Qt supplies itself, such as those in its own file dialogs. The application
// object must already exist, as it becomes the translator's owner.
bool CarregarTraducoesQt()
{
    static QTranslator* tradutor = nullptr;
    if (tradutor)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Set only after a successful load, so later calls return at once while a failed one can be
    // tried again.
    tradutor = t;
    return true;
}

void Arquivos::AtivarTeste()
{
    Arq() = EstadoArquivos{};
    Arq().teste = true;
}
void Arquivos::DesativarTeste() { Arq() = EstadoArquivos{}; }
// An empty path plays the part of a cancelled dialog, as does an empty queue.
void Arquivos::EscolherProximo(const QString& caminho) { Arq().caminhos.enqueue(caminho); }
QString Arquivos::UltimoFiltro() { return Arq().ultimoFiltro; }
QString Arquivos::UltimaSugestao() { return Arq().ultimaSugestao; }

bool AreaTransferencia::TemImagem()
{
    if (Clip().teste)
        return !Clip().imagem.isNull();
    const QMimeData* m = QApplication::clipboard()->mimeData();
    // The clipboard may have no data object to offer, so the pointer is checked first.
    return m && m->hasImage();
}

QImage AreaTransferencia::Imagem()
{
    if (Clip().teste)
        return Clip().imagem;
    return QApplication::clipboard()->image();
}

void AreaTransferencia::CopiarImagem(const QImage& imagem)
{
    if (Clip().teste)
        Clip().imagem = imagem;
    else
        QApplication::clipboard()->setImage(imagem);
}

void AreaTransferencia::AtivarTeste()
{
    Clip() = EstadoClipboard{};
    Clip().teste = true;
}
void AreaTransferencia::DesativarTeste() { Clip() = EstadoClipboard{}; }

// Each mode is reset as it is switched on, so every instance starts with empty queues and records.
ServicosDeTeste::ServicosDeTeste()
{
    Mensagens::AtivarTeste();
    Arquivos::AtivarTeste();
    AreaTransferencia::AtivarTeste();
}

// Test mode is a flag, not a count: if two instances overlap, the first one destroyed ends it for
// both and discards what was recorded.
ServicosDeTeste::~ServicosDeTeste()
{
    Mensagens::DesativarTeste();
    Arquivos::DesativarTeste();
    AreaTransferencia::DesativarTeste();
}
