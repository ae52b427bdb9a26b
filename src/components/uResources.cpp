/*
 * Finds, reads and decodes the pictures and data built into the program under one resource prefix.
 * Names pass through the same trimming and lower-casing before lookup, and the bundle is
 * registered before it is searched. Decoded pictures go into a cache shared between threads, so
 * the background decoder has no result of its own: it fills the cache that later callers read.
 */
#include "uResources.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <future>

static void IniciarRecursos()
{
    // The bundle may sit in a static archive: this reference makes the linker keep it.
    static const bool iniciado = [] {
        // This macro cannot be used inside a namespace, so the function has to stay at file scope.
        Q_INIT_RESOURCE(galvora_resources);
        return true;
    }();
    (void)iniciado;
}

// Resource paths are case-sensitive, so bundled names must be lower case: " Return " becomes
// ":/galvora/return".
static QString Caminho(const QString& Nome)
{
    return QStringLiteral(":/galvora/") + Nome.trimmed().toLower();
}

EResourceNotFound::EResourceNotFound(const QString& nome)
    : std::runtime_error(QStringLiteral("Recurso não encontrado: \"%1\".").arg(nome).toStdString()),
      Nome(nome)
{
}

bool ResourceExists(const QString& Nome)
{
    IniciarRecursos();
    // A blank name would resolve to the resource folder itself, so it is refused first.
    return !Nome.trimmed().isEmpty() && QFile::exists(Caminho(Nome));
}

QByteArray LoadResourceData(const QString& Nome)
{
    if (!ResourceExists(Nome))
        throw EResourceNotFound(Nome);
    QFile f(Caminho(Nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EResourceNotFound(Nome);
    return f.readAll();
}

QImage LoadBitmapFromResource(const QString& Nome)
{
    // Icons and placeholders are asked for again and again (every button, every tile): each is
    // decoded once and then shared (QImage copies share their pixels until written to). A picture
    // being decoded by another thread is waited for, not decoded twice.
    static QMutex trava;
    static QHash<QString, std::shared_future<QImage>> decodificadas;
    const QString chave = Nome.trimmed().toLower();
    std::promise<QImage> promessa;
    std::shared_future<QImage> futuro;
    bool decodificar = false;
    {
        const QMutexLocker l(&trava);
        const auto it = decodificadas.constFind(chave);
        if (it != decodificadas.constEnd()) {
            futuro = *it;
        } else {
            // The future is published under the lock but the decoding runs outside it, so other
            // pictures are not held up.
            futuro = promessa.get_future().share();
            decodificadas.insert(chave, futuro);
            decodificar = true;
        }
    }
    if (!decodificar) {
        QImage img = futuro.get();
        if (img.isNull())
            throw EResourceNotFound(Nome);
        return img;
    }
    QImage img;
    try {
        if (!img.loadFromData(LoadResourceData(Nome)))
            img = QImage();
    } catch (const EResourceNotFound&) {
        // The failure is kept as a null image so that the promise is still fulfilled; threads
        // waiting on it then raise their own exception.
        img = QImage();
    }
    if (img.isNull()) {
        {
            const QMutexLocker l(&trava);
            // Removed before the promise is fulfilled, so a woken caller that asks again starts a
            // new attempt.
            decodificadas.remove(chave);  // asked again, tried again
        }
        promessa.set_value(QImage());
        throw EResourceNotFound(Nome);
    }
    promessa.set_value(img);
    return img;
}

void DecodificarEmSegundoPlano(const QStringList& Nomes)
{
    QThreadPool::globalInstance()->start([Nomes] {
        for (const QString& n : Nomes) {
            // Caught name by name, so one missing picture does not stop the rest and no exception
            // escapes the pool's task.
            try {
                LoadBitmapFromResource(n);
            } catch (const EResourceNotFound&) {
                // Reported when the picture is asked for where it is shown.
            }
        }
    });
}

QStringList ResourceNames()
{
    IniciarRecursos();
    QStringList nomes = QDir(QStringLiteral(":/galvora")).entryList(QDir::Files);
    for (QString& n : nomes)
        n = n.toLower();
    nomes.sort();
    return nomes;
}

const QStringList& NomesImagensAcoes()
{
    // Callers use the index, so a new name belongs at the end; inserting one shifts those after
    // it.
    static const QStringList nomes = {
        QStringLiteral("acao_excluir"),   QStringLiteral("acao_importar"),     QStringLiteral("acao_visivel"),
        QStringLiteral("acao_invisivel"), QStringLiteral("acao_imagem"),       QStringLiteral("acao_filme"),
        QStringLiteral("acao_360"),       QStringLiteral("acao_informacao"),   QStringLiteral("acao_add"),
        QStringLiteral("acao_pesquisar"), QStringLiteral("acao_cancelar"),     QStringLiteral("acao_agrupar"),
        QStringLiteral("acao_colecao"),   QStringLiteral("acao_grupos"),       QStringLiteral("acao_linhas"),
        QStringLiteral("acao_marca"),     QStringLiteral("acao_nenhum"),       QStringLiteral("acao_todos"),
        QStringLiteral("acao_ok"),        QStringLiteral("acao_copiar_imagem")};
    return nomes;
}
