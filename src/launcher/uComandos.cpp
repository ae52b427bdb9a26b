/*
 * Decodes a hexadecimal argument into a JSON array of commands and runs them in order through
 * TServicosSO, which does the file, process and message work. ExecutarLauncher calls
 * ExecutarLista, which turns hex into bytes, bytes into UTF-16 text and text into JSON, then hands
 * the objects to ExecutarComando. File and folder fields go through FixPath before they reach a
 * service. A standard exception ends the list, is shown as an error and gives exit code 1;
 * commands already run are not undone.
 */
#include "uComandos.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <memory>

namespace {

int ValorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Negative, because 0 is a valid digit value.
    return -1;
}

// Changes a to z only, byte for byte, so the text keeps its length. FixPath relies on this to use
// positions found in the uppercase copy on the original.
char MaiusculaASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string MaiusculasASCII(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(), MaiusculaASCII);
    return texto;
}

// Code points of the bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep their value.
constexpr std::array<char16_t, 32> Cp1252Alto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string NomeDoArquivo(const std::string& caminho)
{
#ifdef _WIN32
    // Windows accepts both separators in a path; elsewhere a backslash can be part of a file name.
    const std::size_t barra = caminho.find_last_of("\\/");
#else
    const std::size_t barra = caminho.rfind('/');
#endif
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

}  // namespace

std::istringstream HexToStream(const std::string& hex)
{
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int alto = ValorHex(hex[i]);
        const int baixo = ValorHex(hex[i + 1]);
        // Both digits must be valid before they are combined: "5B" gives 5 * 16 + 11 = 91, the
        // byte for '['.
        if (alto < 0 || baixo < 0)
            throw EHexInvalido("'" + hex.substr(i, 2) + "' não é um número hexadecimal válido.");
        bytes.push_back(static_cast<char>(alto * 16 + baixo));
    }
    return std::istringstream(bytes);
}

std::u16string AnsiParaTexto(std::istream& bytes)
{
    std::u16string texto;
    // Reads the raw buffer, so spaces and line breaks inside the text are kept, which formatted
    // extraction with >> would skip.
    for (auto it = std::istreambuf_iterator<char>(bytes); it != std::istreambuf_iterator<char>(); ++it) {
        const auto b = static_cast<unsigned char>(*it);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so 0xE7 stays U+00E7,
        // while 0x80 becomes U+20AC. The unsigned type matters, since a signed char would make
        // these bytes negative.
        texto.push_back(b >= 0x80 && b <= 0x9F ? Cp1252Alto[b - 0x80] : static_cast<char16_t>(b));
    }
    return texto;
}

std::string FixPath(const std::string& caminho, const std::string& pastaDoPrograma)
{
    static const std::string marcador = "$APP_PATH/";
    // The marker is searched in this uppercase copy, so its case is ignored, while the pieces are
    // cut from caminho and keep theirs. The marker's slash is replaced with it, so pastaDoPrograma
    // must bring its own separator: "$app_path/a.exe" with "C:/App/" gives "C:/App/a.exe".
    const std::string maiusculo = MaiusculasASCII(caminho);
    std::string resultado;
    std::size_t inicio = 0;
    for (std::size_t pos; (pos = maiusculo.find(marcador, inicio)) != std::string::npos;
         inicio = pos + marcador.size())
        resultado += caminho.substr(inicio, pos - inicio) + pastaDoPrograma;
    return resultado + caminho.substr(inicio);
}

void MoveFile(const TJSONObject& comando, TServicosSO& so)
{
    const std::string pasta = so.PastaDoPrograma();
    so.MoverArquivo(FixPath(comando.getString("source"), pasta),
                    FixPath(comando.getString("destiny"), pasta));
}

void CopyFile(const TJSONObject& comando, TServicosSO& so)
{
    const std::string pasta = so.PastaDoPrograma();
    so.CopiarArquivo(FixPath(comando.getString("source"), pasta),
                     FixPath(comando.getString("destiny"), pasta));
}

void DeleteFile(const TJSONObject& comando, TServicosSO& so)
{
    so.ExcluirArquivo(FixPath(comando.getString("source"), so.PastaDoPrograma()));
}

bool CloseApp(const TJSONObject& comando, TServicosSO& so)
{
    const std::string nome = FixPath(comando.getString("source"), so.PastaDoPrograma());
    const std::int32_t tentativas = comando.getInt("retry");
    const int pausa = std::max<std::int32_t>(0, comando.getInt("interval"));
    const std::string nomeMaiusculo = MaiusculasASCII(nome);
    bool sucesso = false;
    // A retry of 0 or less skips the loop, so nothing is ended or deleted and the result is false.
    // With a retry of 3 there are at most two pauses, since the first attempt starts at once.
    for (std::int32_t tentativa = 1; tentativa <= tentativas; ++tentativa) {
        if (tentativa > 1)
            so.Pausar(pausa);
        sucesso = false;
        for (const TProcesso& processo : so.ListarProcessos()) {
            // The source may be a bare file name or a full path, so each process is compared both
            // ways, ignoring ASCII case.
            if (MaiusculasASCII(NomeDoArquivo(processo.executavel)) == nomeMaiusculo ||
                MaiusculasASCII(processo.executavel) == nomeMaiusculo)
                sucesso = so.TerminarProcesso(processo.id);
        }
        // Comes after the processes are ended, because Windows refuses to delete the file of a
        // running program. It is requested on each attempt, even when no process matched.
        so.ExcluirArquivo(nome);
        if (sucesso)
            break;
    }
    return sucesso;
}

void RunFile(const TJSONObject& comando, TServicosSO& so)
{
    const std::string pasta = so.PastaDoPrograma();
    so.Executar(FixPath(comando.getString("source"), pasta), comando.getString("params"),
                FixPath(comando.getString("directory"), pasta), comando.getInt("show"));
}

void ExecutarComando(const TJSONObject& comando, TServicosSO& so)
{
    // has answers with a number, and 0 already means present, so its result must not be tested as
    // a plain bool.
    const auto tem = [&comando](const char* chave) { return comando.has(chave) >= 0; };
    if (!tem("command"))
        return;
    const std::string nome = comando.getString("command");
    // Names are matched with exact case. An unknown name, or a command lacking a key tested here,
    // is skipped without an error and the list goes on.
    if (nome == "move") {
        if (tem("source") && tem("destiny"))
            MoveFile(comando, so);
    } else if (nome == "copy") {
        if (tem("source") && tem("destiny"))
            CopyFile(comando, so);
    } else if (nome == "delete") {
        if (tem("source"))
            DeleteFile(comando, so);
    } else if (nome == "closeapp") {
        if (tem("source"))
            CloseApp(comando, so);
    } else if (nome == "wait") {
        if (tem("time"))
            so.Pausar(std::max<std::int32_t>(0, comando.getInt("time")));
    } else if (nome == "runfile") {
        if (tem("source"))
            RunFile(comando, so);
    }
}

void ExecutarLista(const std::string& hex, TServicosSO& so)
{
    std::u16string texto;
    {
        // The whole argument is decoded before the first command runs, so an invalid hexadecimal
        // pair throws before anything has been executed. The inner block releases the byte stream
        // before the commands start.
        std::istringstream bytes = HexToStream(hex);
        texto = AnsiParaTexto(bytes);
    }
    const TJSONArray lista(texto);
    for (std::size_t i = 0; i < lista.length(); ++i)
        if (const std::unique_ptr<TJSONObject> comando = lista.getJSONObject(i))
            ExecutarComando(*comando, so);
}

int ExecutarLauncher(int argc, const char* const* argv, TServicosSO& so)
{
    try {
        ExecutarLista(argc > 1 && argv[1] ? argv[1] : "", so);
        return 0;
    } catch (const std::exception& erro) {
        so.MostrarErro(erro.what());
    } catch (...) {
        // An exception of another type carries no message that can be read here, so a fixed text
        // is shown.
        so.MostrarErro("Erro inesperado no SornelLauncher.");
    }
    return 1;
}
