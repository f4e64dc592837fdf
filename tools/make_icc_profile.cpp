// SPDX-License-Identifier: GPL-3.0-or-later
// Writes an sRGB ICC profile of version 4, made by Little CMS, to a file:
//
//     make_icc_profile OUT.icc DESCRIPTION
//
// The build uses it for the colour profiles of the colouriser's Lab
// conversion. The header's creation date is fixed and the profile ID is left
// unset, so the same arguments give the same bytes on every run. The file is
// written beside its destination and renamed into place; a failure leaves no
// file and exits with status 1.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <lcms2.h>

namespace
{

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct MluFree {
    void operator()(cmsMLU* mlu) const { cmsMLUfree(mlu); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

constexpr double kVersion = 4.3;
// Offsets in the profile header: the creation date (six big-endian 16-bit
// numbers) and the 16-byte profile ID.
constexpr std::size_t kDateOffset = 24;
constexpr std::size_t kProfileIdOffset = 84;
constexpr std::size_t kProfileIdSize = 16;
constexpr unsigned short kFixedDate[6] = { 2024, 1, 1, 0, 0, 0 };

bool setDescription(cmsHPROFILE profile, const std::string& text)
{
    const std::unique_ptr<cmsMLU, MluFree> mlu(cmsMLUalloc(nullptr, 1));
    return mlu && cmsMLUsetASCII(mlu.get(), "en", "US", text.c_str())
        && cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu.get());
}

std::vector<unsigned char> profileBytes(const std::string& description)
{
    const Profile profile(cmsCreate_sRGBProfile());
    if (!profile)
        return {};
    cmsSetProfileVersion(profile.get(), kVersion);
    if (!setDescription(profile.get(), description))
        return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size < kProfileIdOffset + kProfileIdSize)
        return {};
    std::vector<unsigned char> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    for (std::size_t i = 0; i < 6; ++i) {
        bytes[kDateOffset + 2 * i] = static_cast<unsigned char>(kFixedDate[i] >> 8);
        bytes[kDateOffset + 2 * i + 1] = static_cast<unsigned char>(kFixedDate[i] & 0xFF);
    }
    std::fill_n(bytes.begin() + kProfileIdOffset, kProfileIdSize, 0);
    return bytes;
}

bool writeAtomically(const std::filesystem::path& destination, const std::vector<unsigned char>& bytes)
{
    const std::filesystem::path temporary = destination.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, destination, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icc_profile OUT.icc DESCRIPTION\n");
        return 2;
    }
    const std::filesystem::path destination(argv[1]);
    const std::vector<unsigned char> bytes = profileBytes(argv[2]);
    std::error_code error;
    std::filesystem::create_directories(destination.parent_path(), error);
    if (bytes.empty() || error || !writeAtomically(destination, bytes)) {
        std::fprintf(stderr, "make_icc_profile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
