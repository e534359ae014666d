// Errors raised for bad assets: one line naming the file and what is wrong with it.
#pragma once
#include <stdexcept>
#include <string>

namespace engine {

class AssetError : public std::runtime_error {
 public:
  AssetError(const std::string& file, const std::string& what) : std::runtime_error(file + ": " + what) {}
};

}  // namespace engine
