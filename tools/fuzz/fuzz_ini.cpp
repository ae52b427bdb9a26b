// The INI reader on arbitrary file contents (ANSI or UTF-8, any line ends): reading every kind of
// value, and rewriting a key while keeping the other lines.
#include "uIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    static QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
    }
    TIniFile ini(caminho);
    for (const char* secao : {"Paths", "Banco", "Atualizacao", "CONFIG", ""}) {
        const QString s = QString::fromLatin1(secao);
        ini.ReadString(s, QStringLiteral("DB"), QString());
        ini.ReadInteger(s, QStringLiteral("Chave"), -1);
        ini.ReadBool(s, QStringLiteral("GPUCanvas"), false);
        ini.ValueExists(s, QStringLiteral("TempoLimiteMs"));
    }
    try {
        ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DB"),
                        QStringLiteral("127.0.0.1/3050:/dados/erp.fdb"));
        if (ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), QString()) !=
            QStringLiteral("127.0.0.1/3050:/dados/erp.fdb"))
            __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
