// A synthetic finished title A art pack for the modern-layer tests: the
// manifest "modern_asset_manifest.json" with the seven finished-art slots
// (the real generator and a PNG header of the stated size for each), plus a
// reviewer receipt "finish_receipt.json" when asked. Written from the file
// layouts alone, not from the readers' code.
//
//   gktest::TempDir dir;
//   gktest::Tk1ArtPack pack(dir.path());        // data path <root>/library/tk1
//   pack.write();                               // manifest and pictures
//   pack.write_receipt(pack.all_slots());       // reviewed, hash of the manifest
//   m11_v22_set_manifest_path(pack.data_path().c_str());
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

// FNV-1a, 32-bit.
uint32_t fnv1a32(const std::string &bytes);

class Tk1ArtPack {
public:
    // The data path <root>/library/tk1 (made) and its modern folder
    // <root>/assets/tk1/modern (made).
    explicit Tk1ArtPack(const std::string &root);

    const std::string &data_path() const { return data_; }
    const std::string &modern_dir() const { return modern_; }
    std::string manifest_path() const { return modern_ + "/modern_asset_manifest.json"; }
    std::string receipt_path() const { return modern_ + "/finish_receipt.json"; }

    // The seven slot ids in slot order.
    static std::vector<std::string> all_slots();

    // Writes the manifest and the slot pictures. A slot named in
    // `partial_slot` gets a picture of another size (the gate sees it as
    // PARTIAL). One object per line, each category on a line of its own.
    void write(int partial_slot = -1);
    const std::string &manifest_text() const { return manifest_; }
    // (category, id) of every "id" line of the manifest, in file order.
    const std::vector<std::pair<std::string, std::string>> &ids_in_order() const { return ids_; }

    // The receipt with these reviewed slots and hash text ("" for the
    // manifest's hash as 8 lower-case hexadecimal digits).
    void write_receipt(const std::vector<std::string> &reviewed, const std::string &hash = "");
    // The manifest hash as the receipt writes it.
    std::string manifest_hash_text() const;

private:
    std::string data_;
    std::string modern_;
    std::string manifest_;
    std::vector<std::pair<std::string, std::string>> ids_;
};

}  // namespace gktest
