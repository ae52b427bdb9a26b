#include "uJSON.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace {

char MaiusculaASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IguaisSemCaixa(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (MaiusculaASCII(a[i]) != MaiusculaASCII(b[i]))
            return false;
    return true;
}

// The three pretty-printed forms of an empty array, in the order they are replaced. They contain
// no letters, so an exact match is also a match ignoring letter case.
constexpr std::u16string_view FormasVazias[] = {u" [\n    \n  ]", u"[\n  \n]", u"[\n      \n    ]"};

}  // namespace

std::string ParaASCII(const std::u16string& texto)
{
    std::string ascii;
    ascii.reserve(texto.size());
    for (char16_t c : texto)
        ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return ascii;
}

std::u16string NormalizarListasVazias(std::u16string texto)
{
    // One pass, trying the forms in order at each position. This gives what replacing each form
    // throughout the text in turn would give: no form overlaps another or itself, and "[]" starts
    // none of them, so no replacement uncovers or spoils a match of a later form.
    if (texto.find(u'[') == std::u16string::npos)
        return texto;
    std::u16string resultado;
    resultado.reserve(texto.size());
    const std::u16string_view fonte(texto);
    std::size_t i = 0;
    while (i < fonte.size()) {
        bool trocou = false;
        for (const std::u16string_view forma : FormasVazias) {
            if (fonte.compare(i, forma.size(), forma) == 0) {
                resultado.append(u"[]");
                i += forma.size();
                trocou = true;
                break;
            }
        }
        if (!trocou)
            resultado.push_back(fonte[i++]);
    }
    return resultado;
}

TJSONObject::TJSONObject(const nlohmann::ordered_json& elemento) : FElemento(elemento) {}

int TJSONObject::has(const std::string& chave) const
{
    if (!FElemento.is_object())
        return -1;
    int posicao = 0;
    for (const auto& [nome, valor] : FElemento.items()) {
        std::string semAspas;
        for (char c : nome)
            if (c != '"')
                semAspas.push_back(c);
        if (IguaisSemCaixa(semAspas, chave))
            return posicao;
        ++posicao;
    }
    return -1;
}

std::string TJSONObject::getString(const std::string& chave) const
{
    if (!FElemento.is_object())
        return {};
    const auto it = FElemento.find(chave);
    if (it == FElemento.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number() || it->is_boolean() || it->is_null())
        return it->dump();
    return {};
}

std::int32_t TJSONObject::getInt(const std::string& chave) const
{
    const std::string texto = getString(chave);
    std::int32_t valor = 0;
    const char* inicio = texto.data();
    const char* fim = texto.data() + texto.size();
    if (inicio != fim && *inicio == '+') {
        ++inicio;
        if (inicio != fim && *inicio == '-')
            return 0;
    }
    const auto [resto, erro] = std::from_chars(inicio, fim, valor);
    if (inicio == fim || erro != std::errc() || resto != fim)
        return 0;
    return valor;
}

TJSONArray::TJSONArray(const std::u16string& texto)
{
    // A NUL would end the parser's input early and let the part before it run as the whole list.
    if (texto.find(u'\0') != std::u16string::npos)
        throw EJSONInvalido(MsgJSONInvalido);
    const std::string ascii = ParaASCII(NormalizarListasVazias(texto.empty() ? u"[]" : texto));
    FArray = nlohmann::ordered_json::parse(ascii, nullptr, /*allow_exceptions=*/false);
    if (FArray.is_discarded())
        throw EJSONInvalido(MsgJSONInvalido);
    if (!FArray.is_array())
        throw EJSONInvalido(MsgNaoEhLista);
}

std::size_t TJSONArray::length() const { return FArray.is_array() ? FArray.size() : 0; }

std::unique_ptr<TJSONObject> TJSONArray::getJSONObject(std::size_t indice) const
{
    if (indice >= length() || !FArray[indice].is_object())
        return nullptr;
    return std::make_unique<TJSONObject>(FArray[indice]);
}
