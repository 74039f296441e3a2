// Layer anchor: keeps the library non-empty while the folder fills up.
