"""Art generation helpers for the dress-up game (used by tools/gen_art.py)."""
