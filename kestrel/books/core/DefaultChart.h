#pragma once
// The chart of accounts and the colour labels that new books receive: the Belgian minimum
// standard chart (Dutch titles) and three labels for purchase and sales invoices and bank
// statements.

#include "data/List.h"
#include "kestrel/books/core/MasterData.h"

namespace kestrel {

// A new copy of the default chart, sorted by ID.
Posts DefaultPosts();
// The default chart itself, sorted by ID (for the post tree while no books are current).
const std::vector<Post>& DefaultPostList();
data::List<ColorLabel> DefaultLabels();

}  // namespace kestrel
