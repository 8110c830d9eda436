#pragma once
// Puts the process under a decimal-comma locale (C library and C++ global
// locale alike) for one scope, then restores both. Tests that use it fail
// when the locale is missing instead of passing without having checked.
#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

class CommaLocale {
public:
    CommaLocale() : saved_(std::locale())
    {
        if (const char* c = std::setlocale(LC_ALL, nullptr)) savedC_ = c;
        try {
            std::locale::global(std::locale("ru_RU.UTF-8"));
            ok_ = std::localeconv()->decimal_point[0] == ',' &&
                  std::use_facet<std::numpunct<char>>(std::locale()).decimal_point() == ',';
        } catch (const std::runtime_error&) {
            ok_ = false;
        }
    }
    ~CommaLocale()
    {
        std::locale::global(saved_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when ru_RU.UTF-8 is active with its decimal comma.
    bool Active() const { return ok_; }

private:
    std::locale saved_;
    std::string savedC_ = "C";
    bool ok_ = false;
};

#define ASSERT_COMMA_LOCALE(guard) \
    ASSERT_TRUE((guard).Active()) << "ru_RU.UTF-8 with a decimal comma is needed (Debian package locales-all)"
