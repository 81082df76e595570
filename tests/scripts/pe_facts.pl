#!/usr/bin/perl
# Reads a Windows image (PE32 or PE32+) without running it and prints what
# the image checks compare, one fact a line:
#   machine i386|x86-64
#   export NAME ORDINAL          (each named export)
#   exports N                    (the export address table's size)
#   import DLL                   (lower case)
#   size BYTES
#   version A.B.C.D              (the fixed file version)
#   filetype N                   (1 an application, 2 a DLL)
#   translation LANG CODEPAGE    (hex, lower case)
#   string KEY VALUE             (each entry of the string table)
# so that an image of a width this machine cannot start is still checked.
use strict;
use warnings;

my $path = shift or die "usage: pe_facts.pl IMAGE\n";
open(my $in, '<:raw', $path) or die "pe_facts.pl: cannot read $path: $!\n";
my $image = do { local $/; <$in> };
close($in);

sub u16 { return unpack('v', substr($image, $_[0], 2)); }
sub u32 { return unpack('V', substr($image, $_[0], 4)); }
sub fail { die "pe_facts.pl: $path: $_[0]\n"; }

length($image) > 0x40 && substr($image, 0, 2) eq 'MZ' or fail('not an MZ image');
my $pe = u32(0x3C);
substr($image, $pe, 4) eq "PE\0\0" or fail('no PE signature');
my $machine = u16($pe + 4);
my $section_count = u16($pe + 6);
my $optional_size = u16($pe + 20);
my $optional = $pe + 24;
my $magic = u16($optional);
my $directories = $magic == 0x10B ? $optional + 96 : $magic == 0x20B ? $optional + 112 : fail('unknown optional header');

my @sections;
for my $i (0 .. $section_count - 1) {
  my $at = $optional + $optional_size + 40 * $i;
  push @sections, { size => u32($at + 8), rva => u32($at + 12), raw_size => u32($at + 16), raw => u32($at + 20) };
}
sub offset_of {
  my ($rva) = @_;
  for my $section (@sections) {
    my $extent = $section->{size} > $section->{raw_size} ? $section->{size} : $section->{raw_size};
    return $section->{raw} + $rva - $section->{rva} if $rva >= $section->{rva} && $rva < $section->{rva} + $extent;
  }
  fail(sprintf('address 0x%x is in no section', $rva));
}
sub directory { return (u32($directories + 8 * $_[0]), u32($directories + 8 * $_[0] + 4)); }
sub c_string {
  my ($at) = @_;
  my $end = index($image, "\0", $at);
  return substr($image, $at, $end - $at);
}

my %machines = (0x14C => 'i386', 0x8664 => 'x86-64');
print 'machine ', $machines{$machine} // sprintf('0x%x', $machine), "\n";
print 'size ', length($image), "\n";

my ($export_rva) = directory(0);
if ($export_rva) {
  my $at = offset_of($export_rva);
  my ($base, $functions, $names, $name_table, $ordinal_table) =
    (u32($at + 16), u32($at + 20), u32($at + 24), u32($at + 32), u32($at + 36));
  print "exports $functions\n";
  for my $i (0 .. $names - 1) {
    my $name = c_string(offset_of(u32(offset_of($name_table) + 4 * $i)));
    my $ordinal = $base + u16(offset_of($ordinal_table) + 2 * $i);
    print "export $name $ordinal\n";
  }
} else {
  print "exports 0\n";
}

my ($import_rva) = directory(1);
if ($import_rva) {
  for (my $at = offset_of($import_rva); u32($at + 12) != 0; $at += 20) {
    print 'import ', lc(c_string(offset_of(u32($at + 12)))), "\n";
  }
}

# The version resource: type 16, its first name and language.
my ($resource_rva) = directory(2);
exit 0 unless $resource_rva;
my $resources = offset_of($resource_rva);
sub first_entry {  # a resource directory's entry with ID (or its first), as (is_directory, offset)
  my ($directory, $id) = @_;
  my $count = u16($directory + 12) + u16($directory + 14);
  for my $i (0 .. $count - 1) {
    my $entry = $directory + 16 + 8 * $i;
    next if defined $id && u32($entry) != $id;
    my $target = u32($entry + 4);
    return ($target & 0x80000000) ? (1, $resources + ($target & 0x7FFFFFFF)) : (0, $resources + $target);
  }
  return;
}
my ($is_directory, $version_type) = first_entry($resources, 16);
exit 0 unless $is_directory;
my (undef, $version_name) = first_entry($version_type);
my (undef, $version_data) = first_entry($version_name);
my $block = offset_of(u32($version_data));

sub utf16 { my ($bytes) = @_; my $text = pack('U*', unpack('v*', $bytes)); utf8::encode($text); return $text; }
sub align4 { return ($_[0] + 3) & ~3; }
# A version block: (length, value length, type, key, value's offset, children's offset, end).
sub read_block {
  my ($at) = @_;
  my ($length, $value_length, $type) = (u16($at), u16($at + 2), u16($at + 4));
  my $key_end = $at + 6;
  $key_end += 2 while u16($key_end) != 0;
  my $key = utf16(substr($image, $at + 6, $key_end - $at - 6));
  my $value = align4($key_end + 2);
  my $value_bytes = $type == 1 ? 2 * $value_length : $value_length;
  return ($key, $value, $value_bytes, align4($value + $value_bytes), $at + $length);
}
sub children {
  my ($first, $end) = @_;
  my @blocks;
  for (my $at = $first; $at < $end && u16($at) != 0; $at = align4($at + u16($at))) { push @blocks, $at; }
  return @blocks;
}

my ($root_key, $fixed, $fixed_size, $root_children, $root_end) = read_block($block);
$root_key eq 'VS_VERSION_INFO' or fail('no VS_VERSION_INFO');
if ($fixed_size >= 52 && u32($fixed) == 0xFEEF04BD) {
  my ($ms, $ls) = (u32($fixed + 8), u32($fixed + 12));
  printf "version %d.%d.%d.%d\n", $ms >> 16, $ms & 0xFFFF, $ls >> 16, $ls & 0xFFFF;
  print 'filetype ', u32($fixed + 36), "\n";
}
for my $info (children($root_children, $root_end)) {
  my ($key, undef, undef, $first, $end) = read_block($info);
  for my $child (children($first, $end)) {
    my ($child_key, $value, $value_bytes, $grand_first, $child_end) = read_block($child);
    if ($key eq 'VarFileInfo' && $child_key eq 'Translation') {
      for (my $i = 0; $i + 4 <= $value_bytes; $i += 4) {
        printf "translation %04x %04x\n", u16($value + $i), u16($value + $i + 2);
      }
    } elsif ($key eq 'StringFileInfo') {
      print 'table ', lc($child_key), "\n";
      for my $string (children($grand_first, $child_end)) {
        my ($name, $text, $bytes) = read_block($string);
        my $shown = utf16(substr($image, $text, $bytes));
        $shown =~ s/\0+$//;
        print "string $name $shown\n";
      }
    }
  }
}
