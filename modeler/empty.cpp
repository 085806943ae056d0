// Gives every library at least one translation unit while its folder is still being filled.
