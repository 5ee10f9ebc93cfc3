/*
 * Looks up fixed translations of the English texts in capitals, one table row per text and one
 * column per language. The language code picks the column by its position in the code list, so the
 * list and the rows share one order that nothing checks. A lookup settles the code first, then
 * tries the table, and then lets texts pass that have no letters or that stand in a small set of
 * universal ones. Whatever remains throws, so a new label without a row stops the caller instead
 * of showing up in English. The tables are static and are not changed once built.
 */
#include "tools/gen-drawing-doc/Translations.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>

namespace lrk::localisation
{
namespace
{
// Has to equal the number of language codes below. A row with more strings than this does not
// compile, but a row with fewer does: the rest become null pointers, which must not be turned into
// a std::string.
constexpr std::size_t columns = 8;
using Row = std::array<const char*, columns>;

// Columns: es, pt, fr, it, ko, ja, zh-Hans, zh-Hant. Short forms where a word would not fit its
// control; Latin scripts in capitals like the English labels.
const std::map<std::string, Row>& table()
{
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // The map keeps one row per key, and a second row with the same English text would be dropped
    // without an error.
    static const std::map<std::string, Row> rows = {
        // Group captions.
        {"DELAY A", {"RETARDO A", "ATRASO A", "RETARD A", "RITARDO A", "딜레이 A", "ディレイ A", "延迟 A", "延遲 A"}},
        {"DELAY B", {"RETARDO B", "ATRASO B", "RETARD B", "RITARDO B", "딜레이 B", "ディレイ B", "延迟 B", "延遲 B"}},
        {"PING-PONG", {"PING-PONG", "PING-PONG", "PING-PONG", "PING-PONG", "핑퐁", "ピンポン", "乒乓", "乒乓"}},
        {"TAPE", {"CINTA", "FITA", "BANDE", "NASTRO", "테이프", "テープ", "磁带", "磁帶"}},
        {"FILTER", {"FILTRO", "FILTRO", "FILTRE", "FILTRO", "필터", "フィルター", "滤波器", "濾波器"}},
        {"LINE A", {"LÍNEA A", "LINHA A", "LIGNE A", "LINEA A", "라인 A", "ライン A", "线路 A", "線路 A"}},
        {"LINE B", {"LÍNEA B", "LINHA B", "LIGNE B", "LINEA B", "라인 B", "ライン B", "线路 B", "線路 B"}},
        {"GLIDE", {"PORTAMENTO", "PORTAMENTO", "GLISSEMENT", "PORTAMENTO", "글라이드", "グライド", "滑音", "滑音"}},
        {"SPRING", {"MUELLE", "MOLA", "RESSORT", "MOLLA", "스프링", "スプリング", "弹簧", "彈簧"}},
        // Parameter names.
        {"DELAY TIME",
         {"TIEMPO DE RETARDO", "TEMPO DE ATRASO", "TEMPS DE RETARD", "TEMPO DI RITARDO", "딜레이 타임",
          "ディレイタイム", "延迟时间", "延遲時間"}},
        {"QUANT", {"CUANT", "QUANT", "QUANT", "QUANT", "양자화", "量子化", "量化", "量化"}},
        {"SYNC A→B", {"SINC A→B", "SINC A→B", "SYNC A→B", "SINC A→B", "동기 A→B", "同期 A→B", "同步 A→B", "同步 A→B"}},
        {"FEEDBACK",
         {"REALIMENTACIÓN", "REALIMENTAÇÃO", "RÉINJECTION", "RETROAZIONE", "피드백", "フィードバック", "反馈", "反饋"}},
        {"OUTPUT", {"SALIDA", "SAÍDA", "SORTIE", "USCITA", "출력", "出力", "输出", "輸出"}},
        {"MIX", {"MEZCLA", "MISTURA", "MÉLANGE", "MIX", "믹스", "ミックス", "混合", "混合"}},
        {"DRIVE", {"SATURACIÓN", "SATURAÇÃO", "SATURATION", "SATURAZIONE", "드라이브", "ドライブ", "过载", "過載"}},
        {"LO-FI", {"LO-FI", "LO-FI", "LO-FI", "LO-FI", "로파이", "ローファイ", "低保真", "低保真"}},
        {"WOBBLE", {"OSCILACIÓN", "OSCILAÇÃO", "PLEURAGE", "OSCILLAZIONE", "워블", "揺らぎ", "颤动", "顫動"}},
        {"AMOUNT", {"INTENSIDAD", "INTENSIDADE", "INTENSITÉ", "INTENSITÀ", "강도", "強度", "强度", "強度"}},
        {"FREQ", {"FREC", "FREQ", "FRÉQ", "FREQ", "주파수", "周波数", "频率", "頻率"}},
        {"DRY PAN",
         {"PANEO SECO", "PAN SECO", "PAN SEC", "PAN DIRETTO", "드라이 팬", "ドライ パン", "干声声像", "乾聲聲像"}},
        {"IN", {"ENT", "ENT", "ENT", "ING", "입력", "入力", "输入", "輸入"}},
        {"OUT A", {"SALIDA A", "SAÍDA A", "SORTIE A", "USCITA A", "출력 A", "出力 A", "输出 A", "輸出 A"}},
        {"OUT B", {"SALIDA B", "SAÍDA B", "SORTIE B", "USCITA B", "출력 B", "出力 B", "输出 B", "輸出 B"}},
        {"BINAURAL", {"BINAURAL", "BINAURAL", "BINAURAL", "BINAURALE", "바이노럴", "バイノーラル", "双耳", "雙耳"}},
        {"SPREAD", {"AMPLITUD", "ABERTURA", "LARGEUR", "AMPIEZZA", "확산", "広がり", "扩展", "擴展"}},
        {"TIME", {"TIEMPO", "TEMPO", "TEMPS", "TEMPO", "시간", "時間", "时间", "時間"}},
        {"DECAY", {"CAÍDA", "QUEDA", "DÉCLIN", "CODA", "감쇠", "減衰", "衰减", "衰減"}},
        // Scale texts.
        {"DRY", {"SECO", "SECO", "SEC", "DIRETTO", "원음", "ドライ", "干声", "乾聲"}},
        {"WET", {"EFECTO", "EFEITO", "EFFET", "EFFETTO", "효과", "ウェット", "湿声", "濕聲"}},
        {"L", {"I", "E", "G", "S", "좌", "左", "左", "左"}},
        {"R", {"D", "D", "D", "D", "우", "右", "右", "右"}},
        {"MIN", {"MÍN", "MÍN", "MIN", "MIN", "최소", "最小", "最小", "最小"}},
        // Choice values.
        {"OFF", {"NO", "NÃO", "NON", "NO", "끔", "オフ", "关", "關"}},
        {"BPM SYNC", {"SINC BPM", "SINC BPM", "SYNC BPM", "SINC BPM", "BPM 동기", "BPM 同期", "BPM 同步", "BPM 同步"}},
        {"BPM FREE",
         {"BPM LIBRE", "BPM LIVRE", "BPM LIBRE", "BPM LIBERO", "BPM 자유", "BPM フリー", "BPM 自由", "BPM 自由"}},
        {"KILL ALL",
         {"SILENCIAR TODO", "SILENCIAR TUDO", "TOUT COUPER", "SILENZIA TUTTO", "전체 차단", "すべて停止", "全部静音",
          "全部靜音"}},
        {"KILL FEEDBACK",
         {"SIN REALIMENTACIÓN", "SEM REALIMENTAÇÃO", "COUPER RÉINJECTION", "TAGLIA RETROAZIONE", "피드백 차단",
          "フィードバック停止", "切断反馈", "切斷反饋"}},
        {"INFINITE HOLD",
         {"RETENCIÓN INFINITA", "RETENÇÃO INFINITA", "MAINTIEN INFINI", "TENUTA INFINITA", "무한 홀드", "無限ホールド",
          "无限保持", "無限保持"}},
        {"SPRING HOLD",
         {"RETENCIÓN MUELLE", "RETENÇÃO MOLA", "MAINTIEN RESSORT", "TENUTA MOLLA", "스프링 홀드", "スプリングホールド",
          "弹簧保持", "彈簧保持"}},
        {"LEFT", {"IZQUIERDA", "ESQUERDA", "GAUCHE", "SINISTRA", "왼쪽", "左", "左", "左"}},
        {"RIGHT", {"DERECHA", "DIREITA", "DROITE", "DESTRA", "오른쪽", "右", "右", "右"}},
        {"SUM", {"SUMA", "SOMA", "SOMME", "SOMMA", "합산", "合算", "合并", "合併"}},
        {"RELATIVE", {"RELATIVO", "RELATIVO", "RELATIF", "RELATIVO", "상대", "相対", "相对", "相對"}},
        {"ABSOLUTE", {"ABSOLUTO", "ABSOLUTO", "ABSOLU", "ASSOLUTO", "절대", "絶対", "绝对", "絕對"}},
        {"+DRY", {"+SECO", "+SECO", "+SEC", "+DIRETTO", "+원음", "+ドライ", "+干声", "+乾聲"}},
        {"AUTO", {"AUTO", "AUTO", "AUTO", "AUTO", "자동", "自動", "自动", "自動"}},
        {"MANUAL", {"MANUAL", "MANUAL", "MANUEL", "MANUALE", "수동", "手動", "手动", "手動"}},
    };
    return rows;
}

// Line letters, the quality switch, the tempo unit, seconds and the note values (T triplet,
// D dotted) read alike everywhere.
const std::set<std::string>& universal()
{
    // These have letters and no table row, so they would otherwise throw. The match is on the
    // whole text: "16T" passes, "16t" does not.
    static const std::set<std::string> texts = {"A",   "B",   "A+B", "HQ",  "MS", "10s",
                                                "16T", "32D", "8T",  "16D", "4T", "8D"};
    return texts;
}

bool hasLetters(const std::string& text)
{
    // Tests for ASCII letters only. The bytes of a multi-byte UTF-8 character lie outside both
    // ranges, so an arrow or an accented letter alone does not count, nor does an empty text.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
} // namespace

const std::vector<std::string>& translatedLanguageCodes()
{
    // The index here is the column index in the rows: "es" is 0 and "zh-Hant" is 7. Adding or
    // moving a code means changing each row in the same way.
    static const std::vector<std::string> codes = {"es", "pt", "fr", "it", "ko", "ja", "zh-Hans", "zh-Hant"};
    return codes;
}

std::string translate(const std::string& english, const std::string& code)
{
    // The code is checked before the text, so an unknown code throws even for a text that needs no
    // translation. That includes "en", which is not in the list.
    const auto& codes = translatedLanguageCodes();
    const auto column = std::find(codes.begin(), codes.end(), code);
    if (column == codes.end())
        throw std::runtime_error("no translations into \"" + code + "\"");
    // "MIX" into "fr" finds column 2 and returns "MÉLANGE". The key must match exactly, including
    // case.
    if (const auto row = table().find(english); row != table().end())
        return row->second[static_cast<std::size_t>(column - codes.begin())];
    // Reached only when the table has no row, so a row takes precedence over the universal set.
    // "50" returns as it is for want of letters, and "HQ" because it is listed.
    if (!hasLetters(english) || universal().contains(english))
        return english;
    throw std::runtime_error("no translation of \"" + english + "\" into \"" + code + "\"");
}
} // namespace lrk::localisation
