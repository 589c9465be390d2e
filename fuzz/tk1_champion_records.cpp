// Fuzzes what a champion record is read from: the saved champion and party
// forms (from saves of any origin) and the text of a mirror. The first input
// byte picks the road:
//   0  a saved champion of the remaining bytes
//   1  a saved party of the remaining bytes
//   anything else: the remaining bytes as a mirror text
// A record that was read must write and read back to the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tk1/world/tk1_champion.h"
#include "tk1/rules/tk1_mirror.h"

namespace {

void check_party(const uint8_t *data, size_t size) {
    Tk1Party party;
    int read = F0605_PARTY_Deserialize_Compat(&party, data, size);
    if (read < 0) return;
    std::vector<uint8_t> once(TK1_PARTY_SAVED_SIZE), twice(TK1_PARTY_SAVED_SIZE);
    if (F0604_PARTY_Serialize_Compat(&party, once.data(), once.size()) != TK1_PARTY_SAVED_SIZE) __builtin_trap();
    Tk1Party again;
    if (F0605_PARTY_Deserialize_Compat(&again, once.data(), once.size()) != TK1_PARTY_SAVED_SIZE) __builtin_trap();
    F0604_PARTY_Serialize_Compat(&again, twice.data(), twice.size());
    if (once != twice) __builtin_trap();
    for (int i = -1; i <= 4; ++i) {
        F0639_PARTY_IsChampionSlotOccupied_Compat(&party, i);
        F0643_PARTY_ClearChampionSlot_Compat(&party, i);
    }
}

void check_champion(const uint8_t *data, size_t size) {
    Tk1Champion c;
    if (F0603_CHAMPION_Deserialize_Compat(&c, data, size) < 0) return;
    std::vector<uint8_t> once(TK1_CHAMPION_SAVED_SIZE), twice(TK1_CHAMPION_SAVED_SIZE);
    F0602_CHAMPION_Serialize_Compat(&c, once.data(), once.size());
    Tk1Champion again;
    if (F0603_CHAMPION_Deserialize_Compat(&again, once.data(), once.size()) != TK1_CHAMPION_SAVED_SIZE)
        __builtin_trap();
    F0602_CHAMPION_Serialize_Compat(&again, twice.data(), twice.size());
    if (once != twice) __builtin_trap();
    char text[32];
    F0628_CHAMPION_UnpackName_Compat(&c, text, sizeof text);
    F0629_CHAMPION_UnpackTitle_Compat(&c, text, 5);
    F0634_CHAMPION_HasValidEncodedMirrorFields_Compat(&c);
    F0309_CHAMPION_GetMaximumLoad_Compat(&c, 119);
}

void check_text(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    Tk1Champion c;
    F0600_CHAMPION_InitEmpty_Compat(&c);
    if (!F0606_CHAMPION_ParseMirrorTextIdentity_Compat(text.c_str(), &c)) return;
    if (c.sex != 'M' && c.sex != 'F') __builtin_trap();
    for (char ch : c.name)
        if ((unsigned char)ch < 32 || (unsigned char)ch > 126) __builtin_trap();
    for (char ch : c.title)
        if ((unsigned char)ch < 32 || (unsigned char)ch > 126) __builtin_trap();
    Tk1Party party;
    std::memset(&party, 0, sizeof party);
    party.leader = -1;
    char name[9];
    F0628_CHAMPION_UnpackName_Compat(&c, name, sizeof name);
    F0645_PARTY_GetChampionSlotByNameString_Compat(&party, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    switch (data[0]) {
    case 0: check_champion(data + 1, size - 1); break;
    case 1: check_party(data + 1, size - 1); break;
    default: check_text(data + 1, size - 1); break;
    }
    return 0;
}
