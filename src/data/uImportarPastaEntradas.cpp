// Reading a shoot folder: every entry with what it is (a picture file to read, or why not: a
// folder, a FIFO, a link that leaves the folder, a name that is not UTF-8, no permission to read).
#include "uImportarPasta.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace ImportarPasta {

bool ByteBruto(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

namespace {
// A path inside a folder's tree (both canonical).
bool Dentro(const QString& caminho, const QString& pasta)
{
    if (pasta.isEmpty() || caminho.isEmpty())
        return false;
    return caminho.startsWith(pasta.endsWith(u'/') ? pasta : pasta + u'/');
}

[[maybe_unused]] QString NomeDeBytes(const QByteArray& bruto)
{
    const QString direto = QString::fromUtf8(bruto);
    if (direto.toUtf8() == bruto)
        return direto;
    QString r;
    for (qsizetype i = 0; i < bruto.size();) {
        const auto b = static_cast<unsigned char>(bruto[i]);
        const qsizetype n = b < 0x80             ? 1
                            : (b & 0xE0) == 0xC0 ? 2
                            : (b & 0xF0) == 0xE0 ? 3
                            : (b & 0xF8) == 0xF0 ? 4
                                                 : 0;
        if (n > 0 && i + n <= bruto.size()) {
            const QByteArray trecho = bruto.mid(i, n);
            const QString c = QString::fromUtf8(trecho);
            if (!c.contains(QChar::ReplacementCharacter) && c.toUtf8() == trecho) {
                r += c;
                i += n;
                continue;
            }
        }
        r += QChar(char16_t(0xDC00 + b));
        ++i;
    }
    return r;
}

#ifdef Q_OS_UNIX
QString Especial(mode_t modo)
{
    if (S_ISFIFO(modo))
        return u"é um FIFO (pipe), não um arquivo"_s;
    if (S_ISSOCK(modo))
        return u"é um socket, não um arquivo"_s;
    if (S_ISCHR(modo) || S_ISBLK(modo))
        return u"é um dispositivo, não um arquivo"_s;
    return u"não é um arquivo comum"_s;
}
#endif

// Opens a plain file for reading and closes it; false only when refused for lack of permission
// (any other failure is left to the reader, which says what it is).
bool PodeLer(const QString& caminho)
{
#ifdef Q_OS_UNIX
    // Non-blocking: an entry replaced by a FIFO since it was looked at does not hold the run.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != EACCES && errno != EPERM;
    ::close(fd);
    return true;
#else
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly);
#endif
}
}  // namespace

TResultado ClassificarEntrada(const QString& caminho, QString& motivo)
{
    motivo.clear();
    if (std::any_of(caminho.cbegin(), caminho.cend(), ByteBruto)) {
        motivo = u"o nome não é um texto UTF-8 válido (renomeie o arquivo)"_s;
        return TResultado::Ignorada;
    }
    const QFileInfo info(caminho);
    const QString naoEncontrado = u"não encontrado (removido enquanto a pasta era lida?)"_s;
#ifdef Q_OS_UNIX
    const QByteArray bytes = QFile::encodeName(caminho);
    struct stat st {};
    if (::lstat(bytes.constData(), &st) != 0) {
        motivo = naoEncontrado;
        return TResultado::Ignorada;
    }
    const bool link = S_ISLNK(st.st_mode);
    if (link && ::stat(bytes.constData(), &st) != 0) {
        if (errno == ELOOP)
            motivo = u"link em ciclo (aponta, direta ou indiretamente, para si mesmo)"_s;
        else if (!Dentro(QDir::cleanPath(info.symLinkTarget()), QDir::cleanPath(info.absolutePath())))
            motivo = u"link para fora da pasta (não seguido)"_s;
        else
            motivo = u"link quebrado (o destino não existe)"_s;
        return TResultado::Ignorada;
    }
#else
    const bool link = info.isSymbolicLink();
    if (!link && !info.exists()) {
        motivo = naoEncontrado;
        return TResultado::Ignorada;
    }
#endif
    QString alvo = caminho;
    if (link) {
        // Only a link to another entry of the folder's tree is followed; one that leaves it is
        // reported and neither read nor stored.
        const QString destino = info.canonicalFilePath();
        if (destino.isEmpty()) {
            motivo = u"link quebrado (o destino não existe)"_s;
            return TResultado::Ignorada;
        }
        if (!Dentro(destino, QFileInfo(info.absolutePath()).canonicalFilePath())) {
            motivo = u"link para fora da pasta (não seguido)"_s;
            return TResultado::Ignorada;
        }
        alvo = destino;
    }
#ifdef Q_OS_UNIX
    if (S_ISDIR(st.st_mode)) {
        motivo = u"é uma pasta"_s;
        return TResultado::Ignorada;
    }
    if (!S_ISREG(st.st_mode)) {
        motivo = Especial(st.st_mode);
        return TResultado::Ignorada;
    }
#else
    const QFileInfo real(alvo);
    if (real.isDir()) {
        motivo = u"é uma pasta"_s;
        return TResultado::Ignorada;
    }
    if (!real.isFile()) {
        motivo = u"não é um arquivo comum"_s;
        return TResultado::Ignorada;
    }
#endif
    return PodeLer(alvo) ? TResultado::Pendente : TResultado::SemPermissao;
}

QStringList ArquivosDaPasta(const QString& pasta)
{
    if (!QFileInfo(pasta).isDir())
        throw std::runtime_error(
            u"A pasta \"%1\" não foi encontrada."_s.arg(QDir::toNativeSeparators(pasta)).toStdString());
    const QString base = QDir(pasta).absolutePath();
    QStringList nomes;
#ifdef Q_OS_UNIX
    // Read here rather than through QDir, which leaves out the names that are not UTF-8.
    DIR* d = ::opendir(QFile::encodeName(base).constData());
    if (!d)
        throw std::runtime_error(
            u"Não foi possível ler a pasta \"%1\"."_s.arg(QDir::toNativeSeparators(pasta)).toStdString());
    while (const dirent* e = ::readdir(d)) {
        const QByteArray bruto(e->d_name);
        if (bruto != "." && bruto != "..")
            nomes << NomeDeBytes(bruto);
    }
    ::closedir(d);
#else
    if (!QFileInfo(pasta).isReadable())
        throw std::runtime_error(
            u"Não foi possível ler a pasta \"%1\"."_s.arg(QDir::toNativeSeparators(pasta)).toStdString());
    nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
#endif
    std::sort(nomes.begin(), nomes.end(), [](const QString& x, const QString& y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    });
    QStringList r;
    r.reserve(nomes.size());
    for (const QString& n : std::as_const(nomes))
        r << base + u'/' + n;
    return r;
}

}  // namespace ImportarPasta
